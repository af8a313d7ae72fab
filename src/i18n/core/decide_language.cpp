/*
 * Derives the language from the stored choice and the locale together, but the visibility of the
 * two Chinese menu entries from the locale alone.
 */
#include "i18n/core/decide_language.h"

#include "i18n/core/language_tables.h"

namespace ledcard::i18n {
namespace {

enum class ChineseLocale { Simplified, Traditional, None };

// Singapore uses simplified characters; Hong Kong and Macao traditional ones.
ChineseLocale ChineseLocaleOf(std::string_view abbreviation) {
  // The match is exact and in upper case: "chs" would count as no Chinese locale.
  if (abbreviation == "CHS" || abbreviation == "ZHI") return ChineseLocale::Simplified;
  if (abbreviation == "CHT" || abbreviation == "ZHH" || abbreviation == "ZHM") {
    return ChineseLocale::Traditional;
  }
  return ChineseLocale::None;
}

}  // namespace

LanguageDecision DecideLanguage(int storedLgType, std::string_view localeAbbreviation) {
  const ChineseLocale locale = ChineseLocaleOf(localeAbbreviation);
  const bool simplified = locale == ChineseLocale::Simplified;
  const bool traditional = locale == ChineseLocale::Traditional;
  int language = English;
  // With "CHT", a stored 0 gives {1, false, true} and a stored 2 gives {2, false, true}; with
  // "ENU" both give {2, false, false}.
  if (storedLgType != English) {
    if (simplified) language = SimplifiedChinese;
    if (traditional) language = TraditionalChinese;
  }
  return {language, simplified, traditional};
}

}  // namespace ledcard::i18n
