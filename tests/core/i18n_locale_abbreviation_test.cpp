#include <gtest/gtest.h>

#include <string>

#include "i18n/core/locale_abbreviation.h"

namespace ledcard::i18n {
namespace {

struct Abbreviation {
  std::string locale;
  std::string expected;
};

class LocaleAbbreviationCase : public ::testing::TestWithParam<Abbreviation> {};

TEST_P(LocaleAbbreviationCase, GivesTheWindowsLanguageName) {
  EXPECT_EQ(LocaleAbbreviationFor(GetParam().locale), GetParam().expected)
      << "locale \"" << GetParam().locale << "\"";
}

// The region decides before the script does: "zh-Hant-HK" gives "ZHH", while "zh-Hant" without a
// region gives "CHT". With neither, "zh" gives "CHS". Extensions after the region, as in
// "zh-TW-u-ca-chinese", change nothing.
INSTANTIATE_TEST_SUITE_P(
    Chinese, LocaleAbbreviationCase,
    ::testing::Values(Abbreviation{"zh_CN", "CHS"}, Abbreviation{"zh_CN.UTF-8", "CHS"},
                      Abbreviation{"zh_CN.GB18030", "CHS"}, Abbreviation{"zh_SG", "ZHI"},
                      Abbreviation{"zh_TW", "CHT"}, Abbreviation{"zh_TW.Big5", "CHT"},
                      Abbreviation{"zh_HK.UTF-8", "ZHH"}, Abbreviation{"zh_MO", "ZHM"},
                      Abbreviation{"zh-Hans-CN", "CHS"}, Abbreviation{"zh-Hant-TW", "CHT"},
                      Abbreviation{"zh-Hant-HK", "ZHH"}, Abbreviation{"zh-Hans", "CHS"},
                      Abbreviation{"zh-Hant", "CHT"}, Abbreviation{"zh_hant", "CHT"},
                      Abbreviation{"zh-TW-u-ca-chinese", "CHT"}, Abbreviation{"zh", "CHS"},
                      Abbreviation{"ZH_tw", "CHT"}, Abbreviation{"  zh_TW  ", "CHT"}));

INSTANTIATE_TEST_SUITE_P(
    Others, LocaleAbbreviationCase,
    ::testing::Values(
        Abbreviation{"en_US", "ENU"}, Abbreviation{"en_US.UTF-8", "ENU"},
        Abbreviation{"en_GB", "ENG"}, Abbreviation{"en-AU", "ENA"}, Abbreviation{"en", "ENU"},
        Abbreviation{"en_DE", "ENU"}, Abbreviation{"de_DE.UTF-8", "DEU"},
        Abbreviation{"de_CH", "DES"}, Abbreviation{"de_AT", "DEA"}, Abbreviation{"fr_FR", "FRA"},
        Abbreviation{"fr_CA", "FRC"}, Abbreviation{"ja_JP", "JPN"}, Abbreviation{"ko_KR", "KOR"},
        Abbreviation{"es_ES", "ESN"}, Abbreviation{"es_MX", "ESM"}, Abbreviation{"it_IT", "ITA"},
        Abbreviation{"ru_RU", "RUS"}, Abbreviation{"pt_BR", "PTB"}, Abbreviation{"pt_PT", "PTG"},
        Abbreviation{"nl_NL", "NLD"}, Abbreviation{"nl_BE", "NLB"}, Abbreviation{"pl_PL", "PLK"},
        Abbreviation{"sv_SE", "SVE"}, Abbreviation{"tr_TR", "TRK"}, Abbreviation{"es-419", "ESN"},
        Abbreviation{"de_DE@euro", "DEU"}));

INSTANTIATE_TEST_SUITE_P(Unknown, LocaleAbbreviationCase,
                         ::testing::Values(Abbreviation{"", ""}, Abbreviation{"C", ""},
                                           Abbreviation{"C.UTF-8", ""}, Abbreviation{"POSIX", ""},
                                           Abbreviation{"xx_YY", ""}, Abbreviation{"_CN", ""},
                                           Abbreviation{"1h_CN", ""}, Abbreviation{"   ", ""}));

// DecideLanguage compares abbreviations exactly, so one in lower case or with blanks has to pass
// through here first. Tabs and line ends are trimmed like blanks, and a string of blanks alone
// becomes empty.
TEST(NormalizedAbbreviation, IsTrimmedAndUpperCase) {
  EXPECT_EQ(NormalizedAbbreviation("CHS"), "CHS");
  EXPECT_EQ(NormalizedAbbreviation(" cht\t"), "CHT");
  EXPECT_EQ(NormalizedAbbreviation("Enu\r\n"), "ENU");
  EXPECT_EQ(NormalizedAbbreviation("  "), "");
}

}  // namespace
}  // namespace ledcard::i18n
