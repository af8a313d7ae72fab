#include "i18n/core/choice_entries.h"

#include <array>

#include "protocol/scan_modes.h"

namespace ledcard::i18n {
namespace {

// The choice boxes' entries stand in group 12, at these positions; the configuration mode's
// three entries in group 13.
constexpr int kChoiceGroup = 12;
constexpr int kConfigModeGroup = 13;
constexpr int kStaticScanWord = 3;
constexpr int kBrightest = 4;
constexpr int kDarkest = 5;

// A field's entries at positions of group 12, at most four of them.
struct Positions {
  std::string_view field;
  std::array<int, 4> at;
  std::size_t count;
};

// clang-format off
constexpr std::array kPositions{
    Positions{"PixelColor",        {0, 1, 2},          3},
    Positions{"OESignal",          {6, 7},             2},
    Positions{"DataBit",           {6, 7},             2},
    Positions{"DisplayContent",    {6, 7},             2},
    Positions{"ClockFrequency",    {8, 9, 10},         3},
    Positions{"RowOrder",          {11, 12, 13, 26},   4},
    Positions{"CommInterface",     {14, 15, 16},       3},
    Positions{"NetSpeed",          {17, 18, 19},       3},
    Positions{"DisplayConversion", {20, 21, 22, 23},   4},
    Positions{"EmptyDisplay",      {24, 25},           2},
};
// clang-format on

std::vector<std::string> Split(std::string_view commaText) {
  std::vector<std::string> items;
  while (!commaText.empty()) {
    const std::size_t comma = commaText.find(',');
    items.emplace_back(commaText.substr(0, comma));
    if (comma == std::string_view::npos) break;
    commaText.remove_prefix(comma + 1);
  }
  return items;
}

}  // namespace

std::vector<std::string> ChoiceEntries(const TLanguage& table, std::string_view field) {
  std::vector<std::string> entries;
  for (const Positions& choice : kPositions) {
    if (choice.field != field) continue;
    for (std::size_t i = 0; i < choice.count; ++i) {
      entries.push_back(table.TextAt(kChoiceGroup, choice.at[i]));
    }
    return entries;
  }
  if (field == "ScanModeIndex") {
    for (const protocol::rScanMode& mode : protocol::BuildScanModeList(StaticScanWord(table))) {
      entries.push_back(mode.Text);
    }
  } else if (field == "DayBrightness" || field == "NightBrightness") {
    // The brightest and the darkest level are words, the six between them bare digits.
    entries.push_back(table.TextAt(kChoiceGroup, kBrightest));
    for (int level = 1; level <= 6; ++level) entries.push_back(std::to_string(level));
    entries.push_back(table.TextAt(kChoiceGroup, kDarkest));
  } else if (field == "BaudRate") {
    entries = Split(kBaudRateCommaText);
  } else if (field == "Rs485Address") {
    for (int address = 1; address <= kRs485Addresses; ++address) {
      entries.push_back(std::to_string(address));
    }
  } else if (field == "IpConfigMode") {
    for (int position = 0; position < 3; ++position) {
      entries.push_back(table.TextAt(kConfigModeGroup, position));
    }
  }
  return entries;
}

std::string StaticScanWord(const TLanguage& table) {
  return table.TextAt(kChoiceGroup, kStaticScanWord);
}

std::string ChoiceEntry(const TLanguage& table, std::string_view field, int index) {
  const std::vector<std::string> entries = ChoiceEntries(table, field);
  if (index < 0 || index >= static_cast<int>(entries.size())) return {};
  return entries[static_cast<std::size_t>(index)];
}

}  // namespace ledcard::i18n
