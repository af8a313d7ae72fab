#pragma once
// The Windows three-letter abbreviated language name of a locale ("CHS", "CHT", "ENU", ...),
// which is what the start-up language choice is keyed on.
#include <string>
#include <string_view>

namespace ledcard::i18n {

// `localeName` is a POSIX or BCP-47 name: "zh_CN", "zh_CN.UTF-8", "zh-Hans-CN", "zh_TW@euro",
// "en-US". A language without a known region falls back to its script (zh-Hans, zh-Hant) and then
// to the language's main locale. Unknown languages, "C", "POSIX" and empty names give "".
// The result is upper case without surrounding blanks.
std::string LocaleAbbreviationFor(std::string_view localeName);

// The abbreviation as Windows reports it for the user's locale, trimmed of blanks and in
// upper case ("chs " -> "CHS").
std::string NormalizedAbbreviation(std::string_view reported);

}  // namespace ledcard::i18n
