#pragma once
// The user's language as the three-letter abbreviation the start-up language choice is keyed
// on ("CHS", "CHT", "ENU", ...).
#include <QLocale>
#include <string>

namespace ledcard::app {

// Upper case, no blanks; empty for a locale without a known abbreviation ("C").
std::string LocaleAbbreviationOf(const QLocale& locale);
// The user's default locale: on Windows its LOCALE_SABBREVLANGNAME, elsewhere from its name.
std::string LocaleAbbreviation();

}  // namespace ledcard::app
