/*
 * Finds the English text for a choice field and an item index. ChoiceText first handles the fields
 * whose texts are computed or sit in a group of their own, then looks the rest up in ChoiceLists,
 * which maps an item index to a position in the shared choice group. The language table, the lists
 * and the scan modes are built on first use and kept until the program ends.
 */
#include "choice_texts.h"

#include <array>
#include <memory>
#include <vector>

#include "i18n/core/language_tables.h"
#include "protocol/scan_modes.h"

namespace ledcard::ctl {

namespace {

constexpr int kChoiceGroup = 12;
constexpr int kIpConfigGroup = 13;
constexpr int kDnsModeGroup = 14;
constexpr int kServerChoiceGroup = 15;

// Positions in the choice group of each list's entries, in list order.
struct ChoiceList {
  // A view without ownership; the entries below point it at string literals, which outlive the
  // list.
  std::string_view field;
  std::vector<int> positions;
};

const i18n::TLanguage& English() {
  static const std::unique_ptr<i18n::TLanguage> table = i18n::MakeLanguageTable(i18n::English);
  return *table;
}

const std::vector<ChoiceList>& ChoiceLists() {
  // Positions need not be consecutive, and fields may share them: RowOrder's index 3 is position
  // 26, while OESignal, DataBit and DisplayContent all use 6 and 7.
  static const std::vector<ChoiceList> lists{
      {"PixelColor", {0, 1, 2}},
      {"OESignal", {6, 7}},
      {"DataBit", {6, 7}},
      {"DisplayContent", {6, 7}},
      {"ClockFrequency", {8, 9, 10}},
      {"RowOrder", {11, 12, 13, 26}},
      {"CommInterface", {14, 15, 16}},
      {"NetSpeed", {17, 18, 19}},
      {"DisplayConversion", {20, 21, 22, 23}},
      {"EmptyDisplay", {24, 25}},
  };
  return lists;
}

QString Text(int group, int position) {
  return QString::fromStdString(English().TextAt(group, position));
}

QString BrightnessText(int index) {
  // The brightest and darkest ends are named; the six between are bare digits.
  if (index == 0) return Text(kChoiceGroup, 4);
  if (index == 7) return Text(kChoiceGroup, 5);
  if (index > 0 && index < 7) return QString::number(index);
  return {};
}

QString ScanModeText(int index) {
  // The list is built once, with a text from the language table passed to the builder.
  static const std::vector<protocol::rScanMode> modes =
      protocol::BuildScanModeList(English().TextAt(kChoiceGroup, 3));
  if (index < 0 || index >= static_cast<int>(modes.size())) return {};
  return QString::fromStdString(modes[static_cast<std::size_t>(index)].Text);
}

QString BaudRateText(int index) {
  static constexpr std::array<int, 5> kRates{9600, 19200, 38400, 57600, 115200};
  if (index < 0 || index >= static_cast<int>(kRates.size())) return {};
  return QString::number(kRates[static_cast<std::size_t>(index)]);
}

}  // namespace

QString ChoiceText(std::string_view field, int index) {
  if (field == "ScanModeIndex") return ScanModeText(index);
  if (field == "DayBrightness" || field == "NightBrightness") return BrightnessText(index);
  if (field == "BaudRate") return BaudRateText(index);
  if (field == "Rs485Address") {
    // Addresses are shown from 1: index 0 gives "address 1", 98 gives "address 99", and 99 gives
    // empty text.
    return index >= 0 && index < 99 ? QStringLiteral("address %1").arg(index + 1) : QString();
  }
  if (field == "IpConfigMode")
    return index >= 0 && index < 3 ? Text(kIpConfigGroup, index) : QString();
  // The two flags are stored in opposite order: true is position 0 for DnsManual but position 1
  // for ServerByDomain.
  if (field == "DnsManual") return Text(kDnsModeGroup, index ? 0 : 1);
  if (field == "ServerByDomain") return Text(kServerChoiceGroup, index ? 1 : 0);
  for (const ChoiceList& list : ChoiceLists()) {
    if (list.field != field) continue;
    if (index < 0 || index >= static_cast<int>(list.positions.size())) return {};
    return Text(kChoiceGroup, list.positions[static_cast<std::size_t>(index)]);
  }
  return {};
}

}  // namespace ledcard::ctl
