#include <gtest/gtest.h>

#include <string>

#include "i18n/core/language_tables.h"

namespace ledcard::i18n {
namespace {

std::string ReplacedOnce(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  if (at == std::string::npos || text.find(from, at + 1) != std::string::npos) return {};
  return text.replace(at, from.size(), to);
}

// The source texts are traditional already, except for one simplified character that the
// mapping exists to fix; every other character must pass unchanged.
TEST(TraditionalTable, EqualsItsSourcesSaveTheOneSimplifiedCharacter) {
  const TTraditionalChinese table;
  const auto& sources = table.TraditionalSources();
  ASSERT_EQ(sources.size(), 107u);
  std::size_t row = 0;
  int changed = 0;
  for (int group = 0; group < kGroupCount; ++group) {
    for (const rLgMap& entry : table.Group(group)) {
      ASSERT_LT(row, sources.size());
      const std::string& source = sources[row++];
      if (entry.Key == "item_information_empty") {
        EXPECT_EQ(source, "要更改的设定信息不能為空！");
        EXPECT_EQ(entry.Text, ReplacedOnce(source, "设", "設"));
        ++changed;
      } else {
        EXPECT_EQ(entry.Text, source) << entry.Key;
      }
    }
  }
  EXPECT_EQ(row, 107u);
  EXPECT_EQ(changed, 1);
}

TEST(TraditionalTable, SourcesAreTheSameListInEveryTable) {
  EXPECT_EQ(TSimpleChinese().TraditionalSources(), TTraditionalChinese().TraditionalSources());
  EXPECT_EQ(TEnglish().TraditionalSources(), TTraditionalChinese().TraditionalSources());
  EXPECT_EQ(TEnglish().TraditionalSources()[8], "      服務器端口");
  EXPECT_EQ(TEnglish().TraditionalSources()[106], "Mac地址");
}

struct Conversion {
  std::string source;
  std::string expected;
  const char* why;
};

class MakeTraditionalCase : public ::testing::TestWithParam<Conversion> {};

TEST_P(MakeTraditionalCase, MapsOnlyWhatBig5CannotHold) {
  EXPECT_EQ(MakeTraditional(GetParam().source), GetParam().expected) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Characters, MakeTraditionalCase,
    ::testing::Values(Conversion{"", "", "empty text"},
                      Conversion{"DNS 1 ------ (&A)...", "DNS 1 ------ (&A)...", "ASCII passes"},
                      Conversion{"设备发送", "設備發送",
                                 "simplified-only characters take their traditional form"},
                      // 后 and 干 are traditional characters of their own (queen, shield), which a
                      // plain simplified-to-traditional mapping would turn into 後 and 乾.
                      Conversion{"皇后干", "皇后干", "characters with a Big5 code are kept"},
                      Conversion{"（默認）：！", "（默認）：！",
                                 "full-width punctuation has Big5 codes"}));

// Characters without a Big5 code cannot be shown in the Traditional code page; the round trip
// must make that visible instead of passing them through.
TEST(MakeTraditional, CharactersWithoutABig5CodeDoNotSurvive) {
  for (const std::string foreign :
       {"\xF0\x9F\x98\x80" /* emoji */, "한" /* Hangul */, "\xE0\xB8\x81" /* Thai */}) {
    // Code page 950 substitutes "?" for a character it cannot hold.
    EXPECT_EQ(MakeTraditional("設" + foreign + "定"), "設?定") << foreign;
  }
}

TEST(MakeTraditional, InvalidUtf8BecomesASubstitute) {
  EXPECT_EQ(MakeTraditional("設\xFF定"), "設?定");
}

}  // namespace
}  // namespace ledcard::i18n
