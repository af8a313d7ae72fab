#include "app/user_locale.h"

#include "i18n/core/locale_abbreviation.h"

namespace ledcard::app {

std::string LocaleAbbreviationOf(const QLocale& locale) {
  // name() is language and territory ("zh_TW"); the territory decides between the Chinese
  // variants. The "C" locale has no abbreviation, so such a system is offered English.
  return i18n::LocaleAbbreviationFor(locale.name().toStdString());
}

#ifndef _WIN32
// Windows asks the system for the abbreviation itself (user_locale_windows.cpp).
std::string LocaleAbbreviation() { return LocaleAbbreviationOf(QLocale::system()); }
#endif

}  // namespace ledcard::app
