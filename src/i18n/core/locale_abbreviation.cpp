#include "i18n/core/locale_abbreviation.h"

#include <algorithm>
#include <array>
#include <vector>

namespace ledcard::i18n {
namespace {

struct LocaleAbbreviation {
  std::string_view language;   // lower case
  std::string_view qualifier;  // upper-case region, a script in title case, or "" for the default
  std::string_view abbreviation;
};

// The names Windows gives these locales. The entry with an empty qualifier is the language's
// main locale, used when the region is missing or unknown.
// The locales in rows of four:
// clang-format off
constexpr std::array kAbbreviations = std::to_array<LocaleAbbreviation>({
    {"ar", "", "ARA"},   {"ar", "SA", "ARA"}, {"ar", "EG", "ARE"}, {"ar", "IQ", "ARI"},
    {"ar", "JO", "ARJ"}, {"ar", "KW", "ARK"}, {"ar", "LB", "ARB"}, {"ar", "LY", "ARL"},
    {"ar", "MA", "ARM"}, {"ar", "OM", "ARO"}, {"ar", "QA", "ARQ"}, {"ar", "SY", "ARS"},
    {"ar", "TN", "ART"}, {"ar", "AE", "ARU"}, {"ar", "YE", "ARY"}, {"ar", "DZ", "ARG"},
    {"ar", "BH", "ARH"}, {"bg", "", "BGR"},   {"ca", "", "CAT"},   {"cs", "", "CSY"},
    {"da", "", "DAN"},   {"de", "", "DEU"},   {"de", "CH", "DES"}, {"de", "AT", "DEA"},
    {"de", "LU", "DEL"}, {"de", "LI", "DEC"}, {"el", "", "ELL"},   {"en", "", "ENU"},
    {"en", "GB", "ENG"}, {"en", "AU", "ENA"}, {"en", "CA", "ENC"}, {"en", "NZ", "ENZ"},
    {"en", "IE", "ENI"}, {"en", "ZA", "ENS"}, {"en", "JM", "ENJ"}, {"en", "BZ", "ENL"},
    {"en", "TT", "ENT"}, {"en", "ZW", "ENW"}, {"en", "PH", "ENP"}, {"en", "IN", "ENN"},
    {"en", "MY", "ENM"}, {"en", "SG", "ENE"}, {"es", "", "ESN"},   {"es", "MX", "ESM"},
    {"es", "GT", "ESG"}, {"es", "CR", "ESC"}, {"es", "PA", "ESA"}, {"es", "DO", "ESD"},
    {"es", "VE", "ESV"}, {"es", "CO", "ESO"}, {"es", "PE", "ESR"}, {"es", "AR", "ESS"},
    {"es", "EC", "ESF"}, {"es", "CL", "ESL"}, {"es", "UY", "ESY"}, {"es", "PY", "ESZ"},
    {"es", "BO", "ESB"}, {"es", "SV", "ESE"}, {"es", "HN", "ESH"}, {"es", "NI", "ESI"},
    {"es", "PR", "ESU"}, {"es", "US", "EST"}, {"et", "", "ETI"},   {"eu", "", "EUQ"},
    {"fa", "", "FAR"},   {"fi", "", "FIN"},   {"fr", "", "FRA"},   {"fr", "BE", "FRB"},
    {"fr", "CA", "FRC"}, {"fr", "CH", "FRS"}, {"fr", "LU", "FRL"}, {"fr", "MC", "FRM"},
    {"gl", "", "GLC"},   {"he", "", "HEB"},   {"hi", "", "HIN"},   {"hr", "", "HRV"},
    {"hu", "", "HUN"},   {"id", "", "IND"},   {"is", "", "ISL"},   {"it", "", "ITA"},
    {"it", "CH", "ITS"}, {"ja", "", "JPN"},   {"ko", "", "KOR"},   {"lt", "", "LTH"},
    {"lv", "", "LVI"},   {"ms", "", "MSL"},   {"ms", "BN", "MSB"}, {"nb", "", "NOR"},
    {"nl", "", "NLD"},   {"nl", "BE", "NLB"}, {"nn", "", "NON"},   {"no", "", "NOR"},
    {"pl", "", "PLK"},   {"pt", "", "PTB"},   {"pt", "PT", "PTG"}, {"ro", "", "ROM"},
    {"ru", "", "RUS"},   {"sk", "", "SKY"},   {"sl", "", "SLV"},   {"sq", "", "SQI"},
    {"sv", "", "SVE"},   {"sv", "FI", "SVF"}, {"th", "", "THA"},   {"tr", "", "TRK"},
    {"uk", "", "UKR"},   {"vi", "", "VIT"},
    // Chinese: Singapore writes simplified characters, Hong Kong and Macao traditional ones.
    {"zh", "", "CHS"},   {"zh", "Hans", "CHS"}, {"zh", "Hant", "CHT"}, {"zh", "CN", "CHS"},
    {"zh", "SG", "ZHI"}, {"zh", "TW", "CHT"},   {"zh", "HK", "ZHH"},   {"zh", "MO", "ZHM"},
});
// clang-format on

struct ParsedLocale {
  std::string language;
  std::string script;
  std::string region;
};

// ASCII only: locale names are ASCII, and the C library's classification would depend on the
// very locale being named.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool AllLetters(std::string_view text) { return std::all_of(text.begin(), text.end(), IsLetter); }
bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

std::string Lowered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Lower);
  return result;
}

std::string Uppered(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), Upper);
  return result;
}

// Returns a view into the caller's text, so nothing is copied and the result lives only as long as
// that text.
std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::vector<std::string_view> Subtags(std::string_view name) {
  std::vector<std::string_view> subtags;
  std::size_t start = 0;
  // The test is <= so that a name ending in a separator still yields its empty last part: "zh_"
  // gives "zh" and "". An empty name gives one empty part.
  while (start <= name.size()) {
    const std::size_t end = name.find_first_of("_-", start);
    subtags.push_back(name.substr(start, end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return subtags;
}

// POSIX: language[_REGION][.codeset][@modifier]; BCP-47: language[-Script][-REGION][-...].
ParsedLocale Parse(std::string_view name) {
  name = Trimmed(name);
  // Drops the codeset and the modifier before splitting: "zh_CN.UTF-8" becomes "zh_CN" and
  // "zh_TW@euro" becomes "zh_TW". With neither present, the whole name is kept.
  name = name.substr(0, name.find_first_of(".@"));
  ParsedLocale locale;
  const auto subtags = Subtags(name);
  // The length limits turn away "C" (one letter), "POSIX" (five) and the empty part of an empty
  // name, leaving all fields empty.
  if (subtags.empty() || subtags[0].size() < 2 || subtags[0].size() > 3 ||
      !AllLetters(subtags[0])) {
    return locale;
  }
  locale.language = Lowered(subtags[0]);
  for (std::size_t i = 1; i < subtags.size(); ++i) {
    const std::string_view subtag = subtags[i];
    // Without this stop, "en-u-ca-gregory" would take "ca" for the region Canada and give ENC
    // instead of ENU.
    if (subtag.size() <= 1) break;  // an extension or private-use part follows
    // A script counts only ahead of the region, and the first one wins. It is stored in title
    // case, so "HANT" and "hant" both become "Hant", as in the table.
    if (locale.script.empty() && locale.region.empty() && subtag.size() == 4 &&
        AllLetters(subtag)) {
      locale.script = Lowered(subtag);
      locale.script[0] = Upper(locale.script[0]);
    } else if (locale.region.empty() && ((subtag.size() == 2 && AllLetters(subtag)) ||
                                         (subtag.size() == 3 && AllDigits(subtag)))) {
      // Parts that fit neither form are skipped and the scan goes on. A three-digit region is
      // accepted, but the table has none, so "es-419" ends at the main entry, ESN.
      locale.region = Uppered(subtag);
    }
  }
  return locale;
}

// An empty qualifier matches the language's main entry, so callers must test for a missing region
// or script before passing it.
std::string_view Lookup(std::string_view language, std::string_view qualifier) {
  for (const auto& entry : kAbbreviations) {
    if (entry.language == language && entry.qualifier == qualifier) return entry.abbreviation;
  }
  return {};
}

}  // namespace

std::string LocaleAbbreviationFor(std::string_view localeName) {
  const ParsedLocale locale = Parse(localeName);
  if (locale.language.empty()) return {};
  std::string_view abbreviation;
  // The region goes first because it is the more exact: "zh-Hant-HK" gives ZHH, not CHT. Looking
  // up an empty region would find the main entry and hide the script, turning "zh-Hant" into CHS.
  if (!locale.region.empty()) abbreviation = Lookup(locale.language, locale.region);
  // Reached also when the region is present but not listed for this language: "zh-Hant-US" finds
  // no US entry under zh and gets CHT from the script.
  if (abbreviation.empty() && !locale.script.empty()) {
    abbreviation = Lookup(locale.language, locale.script);
  }
  if (abbreviation.empty()) abbreviation = Lookup(locale.language, "");
  return std::string(abbreviation);
}

std::string NormalizedAbbreviation(std::string_view reported) { return Uppered(Trimmed(reported)); }

}  // namespace ledcard::i18n
