#pragma once
// Which language is in force at start, and which Chinese entries the language menu offers.
#include <string_view>

namespace ledcard::i18n {

struct LanguageDecision {
  int language;             // 0 Simplified Chinese, 1 Traditional Chinese, 2 English
  bool simplifiedVisible;   // the menu's Simplified Chinese entry
  bool traditionalVisible;  // the menu's Traditional Chinese entry
  bool operator==(const LanguageDecision&) const = default;
};

// A stored English choice survives every start; a stored Chinese choice is derived afresh from
// the locale, and a locale that is neither Chinese variant offers English alone.
// `localeAbbreviation` is a three-letter language name such as "CHS" (see LocaleAbbreviationFor).
LanguageDecision DecideLanguage(int storedLgType, std::string_view localeAbbreviation);

}  // namespace ledcard::i18n
