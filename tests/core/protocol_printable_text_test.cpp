// A card's text shown in a terminal or a log: its control characters as \xHH, the rest as it is.
#include <gtest/gtest.h>

#include "protocol/printable_text.h"

namespace ledcard::protocol {
namespace {

struct EscapeCase {
  const char* name;
  std::string text;
  std::string shown;
};

void PrintTo(const EscapeCase& c, std::ostream* out) { *out << c.name; }

class Escaped : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(Escaped, ControlCharactersAsTheirCodes) {
  EXPECT_EQ(EscapedControls(GetParam().text), GetParam().shown);
  std::string appended = "model ";
  AppendEscapedControls(appended, GetParam().text);
  EXPECT_EQ(appended, "model " + GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, Escaped,
    ::testing::Values(EscapeCase{"Plain", "LED-SIM", "LED-SIM"},
                      EscapeCase{"Chinese", "控制卡", "控制卡"},
                      // The window title sequence and the screen clear of a terminal.
                      EscapeCase{"TitleAndClear",
                                 "A\x1b]0;owned\x07"
                                 "B\x1b[2J",
                                 "A\\x1b]0;owned\\x07B\\x1b[2J"},
                      EscapeCase{"Delete",
                                 "a\x7f"
                                 "b",
                                 "a\\x7fb"},
                      EscapeCase{"LineBreaksAndTabs", "a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
                      // C1 controls are two bytes in UTF-8; U+009B is a CSI of its own.
                      EscapeCase{"C1Csi",
                                 "a\xc2\x9b"
                                 "2J",
                                 "a\\x9b2J"},
                      EscapeCase{"C1NextLine", "\xc2\x85", "\\x85"},
                      // U+00A0 and U+00E9 begin with the same byte and are no controls.
                      EscapeCase{"LatinAfterC2", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
                      EscapeCase{"LoneC2AtTheEnd", "x\xc2", "x\xc2"}),
    [](const ::testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledcard::protocol
