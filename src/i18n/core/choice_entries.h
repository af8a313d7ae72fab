#pragma once
// The entries of each choice of the parameter panel in one language, in the order of its box:
// what the window's boxes offer, and the words that name a chosen entry elsewhere (a verdict
// says "Scan Mode: written 1/8  (B), reported 1/16 (A)", not positions). Choices are named by
// their ParameterSet field ("ScanModeIndex", "BaudRate", "IpConfigMode", ...).
#include <string>
#include <string_view>
#include <vector>

#include "i18n/core/language_tables.h"

namespace ledcard::i18n {

// The baud rates the communication block offers, the same in every language.
inline constexpr std::string_view kBaudRateCommaText = "9600,19200,38400,57600,115200";
inline constexpr int kRs485Addresses = 99;

// Every entry of the choice, from `table`'s texts; all three pixel colours, whatever the
// settings offer. Empty for a field that is no choice.
std::vector<std::string> ChoiceEntries(const TLanguage& table, std::string_view field);

// The word that names the static-drive scan modes (the catalogue's W).
std::string StaticScanWord(const TLanguage& table);

// The entry at `index`; nothing for an index outside the entries or a field that is no choice.
std::string ChoiceEntry(const TLanguage& table, std::string_view field, int index);

}  // namespace ledcard::i18n
