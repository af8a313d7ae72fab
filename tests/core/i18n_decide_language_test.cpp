#include <gtest/gtest.h>

#include <string>

#include "i18n/core/decide_language.h"

namespace ledcard::i18n {
namespace {

struct Decision {
  int stored;
  std::string abbreviation;
  LanguageDecision expected;
};

class DecideLanguageCase : public ::testing::TestWithParam<Decision> {};

TEST_P(DecideLanguageCase, FollowsTheStartUpTable) {
  const Decision& d = GetParam();
  const LanguageDecision actual = DecideLanguage(d.stored, d.abbreviation);
  EXPECT_EQ(actual, d.expected) << "stored " << d.stored << " locale \"" << d.abbreviation
                                << "\" gave language " << actual.language << " simplified "
                                << actual.simplifiedVisible << " traditional "
                                << actual.traditionalVisible;
}

// The values stand in the order language, simplified flag, traditional flag. At most one flag is
// true in these results, and the last two differ from the plain English one in that flag alone.
constexpr LanguageDecision kSimplified{0, true, false};
constexpr LanguageDecision kTraditional{1, false, true};
constexpr LanguageDecision kEnglishOnly{2, false, false};
constexpr LanguageDecision kEnglishWithSimplified{2, true, false};
constexpr LanguageDecision kEnglishWithTraditional{2, false, true};

INSTANTIATE_TEST_SUITE_P(StoredEnglish, DecideLanguageCase,
                         ::testing::Values(Decision{2, "CHS", kEnglishWithSimplified},
                                           Decision{2, "ZHI", kEnglishWithSimplified},
                                           Decision{2, "CHT", kEnglishWithTraditional},
                                           Decision{2, "ZHH", kEnglishWithTraditional},
                                           Decision{2, "ZHM", kEnglishWithTraditional},
                                           Decision{2, "ENU", kEnglishOnly},
                                           Decision{2, "", kEnglishOnly}));

// Stored 1 with "CHS" gives language 0 and stored 0 with "CHT" gives language 1, so the locale
// wins over a stored Chinese choice. A locale that is not Chinese gives 2 with both flags false,
// and numbers outside 0 to 2 follow the same rule.
INSTANTIATE_TEST_SUITE_P(
    StoredOther, DecideLanguageCase,
    ::testing::Values(Decision{0, "CHS", kSimplified}, Decision{1, "CHS", kSimplified},
                      Decision{1, "ZHI", kSimplified}, Decision{0, "CHT", kTraditional},
                      Decision{1, "ZHH", kTraditional}, Decision{0, "ZHM", kTraditional},
                      Decision{1, "ENU", kEnglishOnly}, Decision{0, "DEU", kEnglishOnly},
                      Decision{0, "", kEnglishOnly}, Decision{3, "CHT", kTraditional},
                      Decision{-1, "CHS", kSimplified}, Decision{99, "JPN", kEnglishOnly},
                      // The abbreviation is compared as given: upper case, no blanks.
                      Decision{0, "chs", kEnglishOnly}, Decision{0, "CHS ", kEnglishOnly}));

}  // namespace
}  // namespace ledcard::i18n
