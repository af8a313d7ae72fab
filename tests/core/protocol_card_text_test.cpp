#include <gtest/gtest.h>

#include "core/protocol_fixtures.h"
#include "protocol/card_text.h"

namespace ledcard::protocol {
namespace {

using testing::Hex;

TEST(CardText, ReadsTheCardsCodePage) {
  struct Case {
    const char* bytes;
    const char* text;
  };
  const Case cases[] = {
      {"BF D8 D6 C6 BF A8", "控制卡"},
      {"4C 43 2D 32 30 30", "LC-200"},
      {"A8 A6", "é"},
      {"80", "€"},                     // code page 936's one single-byte extra
      {"BF D8 A1", "控\xEF\xBF\xBD"},  // a lead byte cut off: U+FFFD
      {"A1 20 41", "\xEF\xBF\xBD A"},  // a lead byte with no second byte after it
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(CardTextToUtf8(Hex(c.bytes)), c.text) << c.bytes;
}

TEST(CardText, WritesTheCardsCodePageOrSaysItCannot) {
  EXPECT_EQ(Utf8ToCardText("控制卡"), std::string("\xBF\xD8\xD6\xC6\xBF\xA8"));
  EXPECT_EQ(Utf8ToCardText("led.example.com"), std::string("led.example.com"));
  EXPECT_EQ(Utf8ToCardText("\xC3\xAB"), std::nullopt);          // ë has no GBK code
  EXPECT_EQ(Utf8ToCardText("\xF0\x9F\x98\x80"), std::nullopt);  // nor an emoji
  EXPECT_EQ(Utf8ToCardText("\xC3"), std::nullopt);              // not UTF-8
  EXPECT_EQ(Utf8ToCardTextLossy("a\xC3\xAB"
                                "b"),
            "a?b");
}

TEST(CardText, AsciiIsTheSameInBoth) {
  EXPECT_TRUE(IsAscii(std::string_view("abc~\x7F")));
  EXPECT_FALSE(IsAscii(std::string_view("ab\x80")));
}

}  // namespace
}  // namespace ledcard::protocol
