#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/settings_errors.h"
#include "app/core/settings_file.h"

namespace ledcard::app {
namespace {

// No writer is passed, so this suits tests that read, call Update or render, but do not save.
ProfileFile Parsed(std::string_view text) { return ProfileFile::FromText("/x/SysCfg.ini", text); }

// The content after one in-memory change.
std::string Updated(std::string_view text, std::string_view section, std::string_view key,
                    std::string_view value) {
  ProfileFile file = Parsed(text);
  // A Status is true on success, so the error is touched only when the check fails.
  const Status updated = file.Update(section, key, value);
  EXPECT_TRUE(updated) << updated.error().message;
  return file.Render();
}

// An expected value of nullopt means that the key is not found, which is different from a key
// found with an empty value.
struct Read {
  std::string text;
  std::string section;
  std::string key;
  std::optional<std::string> expected;
};

class ReadCase : public ::testing::TestWithParam<Read> {};

TEST_P(ReadCase, FindsTheValue) {
  const Read& r = GetParam();
  EXPECT_EQ(Parsed(r.text).ReadString(r.section, r.key), r.expected)
      << "[" << r.section << "] " << r.key << " in:\n"
      << r.text;
}

// Names must match whole but in any case, blanks around names and values are dropped, and text
// behind the closing bracket is ignored. The value starts after the first equals sign, so a=b ;c
// stays complete. For duplicates the first counts, for sections too: a key that stands only in the
// second [Params] is not found. A line without an equals sign holds no key, and a lone CR ends a
// line just as LF does.
INSTANTIATE_TEST_SUITE_P(
    Lookups, ReadCase,
    ::testing::Values(
        Read{"[Params]\r\nCardColor=2\r\n", "Params", "CardColor", "2"},
        Read{"[params]\nCARDCOLOR=2\n", "Params", "CardColor", "2"},
        Read{"[Params]\n  CardColor \t=  2 \n", "PARAMS", "cardcolor", "2"},
        Read{"  [ Params ] trailing\nCardColor=2", "Params", "CardColor", "2"},
        Read{"[Params]\nDeviceType=\n", "Params", "DeviceType", ""},
        Read{"[Params]\nDeviceType=a=b ;c\n", "Params", "DeviceType", "a=b ;c"},
        Read{"[Params]\nCardColor=1\nCardColor=2\n", "Params", "CardColor", "1"},
        Read{"[Params]\nX=1\n[Params]\nCardColor=2\n", "Params", "CardColor", std::nullopt},
        Read{"CardColor=2\n[Params]\n", "Params", "CardColor", std::nullopt},
        Read{"[Other]\nCardColor=2\n[Params]\nDHCP=1\n", "Params", "CardColor", std::nullopt},
        Read{"[Params]\nCardColor\n", "Params", "CardColor", std::nullopt},
        Read{"[Params]\nCardColor=2\n", "Param", "CardColor", std::nullopt},
        Read{"[Params]\nCardColor=2\n", "Params", "Card", std::nullopt},
        Read{"\xEF\xBB\xBF[LgType]\r\nLgType=2\r\n", "LgType", "LgType", "2"},
        Read{"[ServerIP]\rServerIP=10.0.0.5\r", "ServerIP", "ServerIP", "10.0.0.5"},
        Read{"", "Params", "CardColor", std::nullopt}));

// A file read and rendered again is the same bytes, whatever its line ends.
TEST(ProfileFile, RendersUnchangedTextByteForByte) {
  // The odd texts matter most: \r\r\n\n must split into CR, CRLF and LF and be joined again the
  // same way, and broken headers such as [A without a bracket must survive as plain lines.
  for (const std::string text :
       {"", "\r\n", "[A]\r\nx=1\r\n", "[A]\nx=1", "; note\r\n[A]\nx=1\r\r\n\n", "x", "\r\r\n\n",
        "\xEF\xBB\xBF[A]\r\nx=1\r\n", "[A\n=\n]\n[\n"}) {
    EXPECT_EQ(Parsed(text).Render(), text);
  }
}

TEST(ProfileFile, ReplacesAValueInPlaceAndKeepsEveryOtherLine) {
  const std::string before =
      "; settings of the card tool\r\n"
      "[LgType]\r\n"
      "LgType=1\r\n"
      "\r\n"
      "[Params]\r\n"
      "  DeviceType = old model  \r\n"
      "# a note=with equals\r\n"
      "CardColor=3\r\n";
  // The indentation, the key's own spelling and the blanks around the equals sign stay, although
  // the lookup used other letter case. The blanks behind the old value go with it.
  EXPECT_EQ(Updated(before, "params", "DEVICETYPE", "LS-9"),
            "; settings of the card tool\r\n"
            "[LgType]\r\n"
            "LgType=1\r\n"
            "\r\n"
            "[Params]\r\n"
            "  DeviceType = LS-9\r\n"
            "# a note=with equals\r\n"
            "CardColor=3\r\n");
  EXPECT_EQ(Updated(before, "LgType", "LgType", "0"),
            "; settings of the card tool\r\n[LgType]\r\nLgType=0\r\n\r\n[Params]\r\n"
            "  DeviceType = old model  \r\n# a note=with equals\r\nCardColor=3\r\n");
}

// One edit with the complete text expected afterwards, so a change to any other line fails the
// case too.
struct Edit {
  std::string before;
  std::string section;
  std::string key;
  std::string value;
  std::string after;
  const char* why;
};

class EditCase : public ::testing::TestWithParam<Edit> {};

TEST_P(EditCase, ChangesOnlyWhatTheWriteNeeds) {
  const Edit& e = GetParam();
  EXPECT_EQ(Updated(e.before, e.section, e.key, e.value), e.after) << e.why;
}

// The rows fix where new text goes. A new section is put at the end of the file, after ending an
// unfinished last line. A new key goes behind the last line of its section that is not blank, or
// right behind the header if there is none. Clearing a value keeps the blank after the equals
// sign, so x= 1 becomes x= with one blank.
INSTANTIATE_TEST_SUITE_P(
    Writes, EditCase,
    ::testing::Values(
        Edit{"", "LgType", "LgType", "0", "[LgType]\r\nLgType=0\r\n", "a new file uses CRLF"},
        Edit{"[A]\nx=1\n", "B", "y", "2", "[A]\nx=1\n[B]\ny=2\n",
             "a missing section goes to the end, with the file's LF line ends"},
        Edit{"[A]\r\nx=1", "B", "y", "2", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n",
             "a last line without a line end gets one"},
        Edit{"[A]\r\nx=1\r\n\r\n[B]\r\nz=3\r\n", "a", "y", "2",
             "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n",
             "a missing key goes behind its section's last line, before the blank lines"},
        Edit{"[A]\n[B]\nz=3\n", "A", "y", "2", "[A]\ny=2\n[B]\nz=3\n",
             "a key in an empty section goes right behind its header"},
        Edit{"[A]\nx=1\n; end of A\n[B]\n", "A", "y", "2", "[A]\nx=1\n; end of A\ny=2\n[B]\n",
             "a comment line is a line of the section"},
        Edit{"[A]\r\nx=1\n[B]\r\n", "B", "y", "2", "[A]\r\nx=1\n[B]\r\ny=2\r\n",
             "mixed line ends: new lines take the one most lines have"},
        Edit{"[A]\nx=1\n[A]\nx=5\n", "A", "x", "2", "[A]\nx=2\n[A]\nx=5\n",
             "only the first section of a name counts"},
        Edit{"[A]\nx= 1 \n", "A", "x", "", "[A]\nx= \n", "an empty value"},
        Edit{"\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n",
             "a byte order mark stays in front"}));

// expected is the line end the file should pick for lines it adds; the lines already there keep
// their own.
struct LineEndCase {
  std::string text;
  std::string expected;
  const char* why;
};

class LineEndOfNewLines : public ::testing::TestWithParam<LineEndCase> {};

TEST_P(LineEndOfNewLines, FollowTheBreakMostLinesUse) {
  const LineEndCase& c = GetParam();
  ProfileFile file = Parsed(c.text);
  EXPECT_EQ(file.lineEnd(), c.expected) << c.why;
  ASSERT_TRUE(file.Update("New", "k", "v"));
  // The section New is in none of the texts, so Update must add both a header and a key, and each
  // of the two lines has to carry the chosen line end.
  const std::string added = "[New]" + c.expected + "k=v" + c.expected;
  const std::string rendered = file.Render();
  // Keeps the subtraction in the next check from wrapping round when the rendered text is too
  // short.
  ASSERT_GE(rendered.size(), added.size());
  EXPECT_EQ(rendered.substr(rendered.size() - added.size()), added) << c.why;
  // Compares the front part only, because a text such as [A] without a line end gets one added
  // behind it.
  EXPECT_EQ(rendered.substr(0, c.text.size()), c.text) << "the old lines stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, LineEndOfNewLines,
    ::testing::Values(LineEndCase{"", "\r\n", "a new file"},
                      LineEndCase{"[A]", "\r\n", "a file without any line break"},
                      LineEndCase{"[A]\nx=1\n", "\n", "LF only"},
                      LineEndCase{"[A]\rx=1\r", "\r", "CR only"},
                      LineEndCase{"[A]\r\nx=1\ny=2\nz=3\n", "\n",
                                  "LF on most lines after a first CRLF"},
                      LineEndCase{"\x01\xFE garbage\r[A]\nx=1\n", "\n",
                                  "a lone CR in garbage in front does not decide"},
                      LineEndCase{"\x01\r\x02\r\n[A]\r\nx=1\r\n", "\r\n", "CRLF on most lines"},
                      LineEndCase{"[A]\r\nx=1\n", "\r\n", "a tie with CRLF goes to CRLF"},
                      LineEndCase{"[A]\rx=1\n", "\n", "a tie of LF and CR goes to LF"},
                      LineEndCase{"\r\r\n\n", "\r\n", "one of each"},
                      LineEndCase{"[A]\rx=1\ry=2\n", "\r", "CR on most lines"}));

TEST(ProfileFile, RefusesNamesAndValuesThatWouldBreakTheLayout) {
  const std::string text = "[A]\nx=1\n";
  for (const auto& [section, key, value] :
       std::vector<std::tuple<std::string, std::string, std::string>>{{"A]", "x", "1"},
                                                                      {"A\n", "x", "1"},
                                                                      {"A", "", "1"},
                                                                      {"A", "  ", "1"},
                                                                      {"A", "x=y", "1"},
                                                                      {"A", "[x", "1"},
                                                                      {"A", "x\r", "1"},
                                                                      {"A", "x", "1\n[B]"}}) {
    ProfileFile file = Parsed(text);
    const Status refused = file.Update(section, key, value);
    ASSERT_FALSE(refused) << "[" << section << "] " << key << "=" << value;
    EXPECT_EQ(refused.error().kind, ErrorKind::SettingsEntryRefused);
    EXPECT_EQ(refused.error().path, "/x/SysCfg.ini");
    EXPECT_TRUE(refused.error().message.starts_with("cannot write settings file /x/SysCfg.ini: "))
        << refused.error().message;
    EXPECT_EQ(file.Render(), text);
  }
}

TEST(ProfileFile, WriteHandsTheWholeFileToTheWriterAndKeepsMemoryOnFailure) {
  std::vector<std::string> written;
  bool fail = false;
  const auto writer = [&](const std::filesystem::path& path, std::string_view content) {
    EXPECT_EQ(path, "/x/SysCfg.ini");
    if (fail) return Status(SettingsUnwritableError(path, ENOSPC));
    written.emplace_back(content);
    return Status::Done();
  };
  ProfileFile file = ProfileFile::FromText("/x/SysCfg.ini", "[A]\nx=1\n", writer);
  EXPECT_TRUE(file.WriteInteger("A", "x", -7));
  EXPECT_TRUE(file.WriteBool("A", "on", true));
  EXPECT_EQ(written, (std::vector<std::string>{"[A]\nx=-7\n", "[A]\nx=-7\non=1\n"}));

  fail = true;
  const Status refused = file.WriteString("B", "y", "2");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::SettingsFileUnwritable);
  EXPECT_EQ(refused.error().message,
            "cannot write settings file /x/SysCfg.ini: No space left on device; free some space "
            "on its disk");
  EXPECT_EQ(file.Render(), "[A]\nx=-7\non=1\n");
  EXPECT_EQ(file.ReadString("B", "y"), std::nullopt);
}

// The default -99 is the result of no valid text in the table, so getting it back means that the
// text was rejected.
struct Integer {
  std::string text;
  int expected;  // with a default of -99
};

class ProfileIntegerCase : public ::testing::TestWithParam<Integer> {};

TEST_P(ProfileIntegerCase, ParsesDecimalAndHexadecimal) {
  EXPECT_EQ(ParseProfileInteger(GetParam().text, -99), GetParam().expected)
      << "\"" << GetParam().text << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileIntegerCase,
    ::testing::Values(Integer{"60", 60}, Integer{"-3", -3}, Integer{"+4", 4}, Integer{"007", 7},
                      Integer{"0x1E", 30}, Integer{"0X1e", 30}, Integer{"$1E", 30},
                      Integer{"$ff", 255}, Integer{"-0x10", -16}, Integer{"0x", -99},
                      Integer{"0X", -99}, Integer{"$", -99}, Integer{"abc", -99}, Integer{"", -99},
                      Integer{"-", -99}, Integer{"12abc", -99}, Integer{"1 2", -99},
                      Integer{"0x1G", -99}, Integer{"--1", -99}, Integer{"0x-1", -99},
                      Integer{"2147483647", 2147483647}, Integer{"-2147483648", -2147483647 - 1},
                      Integer{"2147483648", -99}, Integer{"$FFFFFFFF", -1},
                      Integer{"0x100000000", -99}, Integer{" 5 ", 5}));

// An empty or unreadable value gives the default just as a missing key does. For booleans any
// non-zero number such as 2 is true, and the word yes is no number, so it is read with both
// defaults to show that the default decides.
TEST(ProfileFile, ReadsIntegersAndBooleansWithDefaults) {
  const ProfileFile file = Parsed(
      "[Params]\nSearchTimes=0x1E\nCardColor=abc\nDHCP=\n"
      "[IsShowMulNetCard]\nIsShowMulNetCard=2\nOff=0\nWord=yes\n");
  EXPECT_EQ(file.ReadInteger("Params", "SearchTimes", 60), 30);
  EXPECT_EQ(file.ReadInteger("Params", "CardColor", 3), 3);
  EXPECT_EQ(file.ReadInteger("Params", "DHCP", 7), 7);
  EXPECT_EQ(file.ReadInteger("Params", "Missing", 9), 9);
  EXPECT_TRUE(file.ReadBool("IsShowMulNetCard", "IsShowMulNetCard", false));
  EXPECT_FALSE(file.ReadBool("IsShowMulNetCard", "Off", true));
  EXPECT_TRUE(file.ReadBool("IsShowMulNetCard", "Word", true));
  EXPECT_FALSE(file.ReadBool("IsShowMulNetCard", "Word", false));
  EXPECT_TRUE(file.ReadBool("IsShowMulNetCard", "Missing", true));
}

}  // namespace
}  // namespace ledcard::app
