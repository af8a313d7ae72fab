// The abbreviated language name Windows keeps for the user's default locale.
#ifdef _WIN32
#include <windows.h>

#include "app/user_locale.h"
#include "i18n/core/locale_abbreviation.h"

namespace ledcard::app {

std::string LocaleAbbreviation() {
  char name[16] = {};
  const int length = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SABBREVLANGNAME, name, sizeof name);
  if (length <= 0) return {};
  return i18n::NormalizedAbbreviation(std::string_view(name, static_cast<std::size_t>(length) - 1));
}

}  // namespace ledcard::app
#endif  // _WIN32
