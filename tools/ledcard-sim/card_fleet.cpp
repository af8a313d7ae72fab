#include "card_fleet.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "link/parameter_json.h"
#include "protocol/card_text.h"
#include "protocol/scan_modes.h"

namespace ledcard::sim {

namespace {

constexpr std::string_view kDefaultScanMode = "1/16 (A)";
constexpr std::uint16_t kDefaultServerPort = 5005;

Error StateFileError(ErrorKind kind, const QString& path, const QString& message) {
  return Error{kind, {}, message.toStdString(), path.toStdString()};
}

int DefaultScanModeIndex() {
  // The list is built and searched on the first call only. The position is found by the mode's
  // text, so it follows a reordered list; a text that is not there gives 0.
  static const int index = [] {
    for (const protocol::rScanMode& mode : protocol::BuildScanModeList("Static")) {
      if (mode.Text == kDefaultScanMode) return mode.Position;
    }
    return 0;
  }();
  return index;
}

MacBytes MacPlus(const MacBytes& first, std::size_t offset) {
  MacBytes mac = first;
  std::uint64_t carry = offset;
  // Adds from the last byte upwards, with carry holding what is still to be added. For a MAC
  // ending 00:FF and offset 1, FF + 1 = 0x100 leaves 00 and carries 1, so the end becomes 01:00.
  // The loop stops early once nothing is left to carry.
  for (std::size_t i = mac.size(); i-- > 0 && carry != 0;) {
    carry += mac[i];
    mac[i] = static_cast<std::uint8_t>(carry & 0xFF);
    carry >>= 8;
  }
  return mac;
}

protocol::ParameterSet DefaultValues(std::size_t index, const FleetLayout& layout) {
  const auto number = static_cast<std::uint32_t>(index + 1);
  const std::uint32_t mask = ToNumber(layout.mask);
  const Ipv4 firstHost = FromNumber((ToNumber(layout.firstIp) & mask) | 1U);

  protocol::ParameterSet v;
  v.PixelWidth = 64;
  v.PixelHeight = 32;
  v.PixelColor = 1;
  v.ScanModeIndex = DefaultScanModeIndex();
  v.DayBrightness = 0;
  v.NightBrightness = 4;
  v.OESignal = 0;
  v.DataBit = 0;
  v.DisplayContent = 0;
  v.ClockFrequency = 0;
  v.RowOrder = 0;
  v.EmptyDisplay = 0;
  v.CommInterface = 0;
  v.BaudRate = 0;
  v.NetSpeed = 0;
  v.DisplayConversion = 0;
  v.Rs485Address = 0;
  v.CardIP = FromNumber(ToNumber(layout.firstIp) + number - 1);
  v.SubnetMask = layout.mask;
  v.Gateway = firstHost;
  v.ServerAddress = firstHost;
  v.ServerPort = kDefaultServerPort;
  v.DnsServer = firstHost;
  v.IpConfigMode = 0;
  v.DnsManual = true;
  v.ServerByDomain = false;
  v.CardMac = MacPlus(layout.firstMac, index);
  // The versions are dealt out in turn: 53 and 54 over three cards give 53, 54, 53. The list must
  // not be empty, or the remainder divides by zero; MakeFleet checks this beforehand.
  v.FirmwareVersion = static_cast<std::uint8_t>(layout.versions[index % layout.versions.size()]);
  // The last three bytes are the card's number, high byte first, which keeps the codes apart
  // within a fleet: card 258 ends in 0, 1, 2.
  v.InternalCode = {'L',
                    'C',
                    'S',
                    'I',
                    'M',
                    static_cast<std::uint8_t>(number >> 16),
                    static_cast<std::uint8_t>(number >> 8),
                    static_cast<std::uint8_t>(number)};
  return v;
}

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

}  // namespace

std::uint32_t ToNumber(const Ipv4& a) {
  // Each byte is widened before its shift; as a plain int, a first byte of 128 or more would not
  // fit once shifted by 24.
  return (std::uint32_t{a[0]} << 24) | (std::uint32_t{a[1]} << 16) | (std::uint32_t{a[2]} << 8) |
         a[3];
}

Ipv4 FromNumber(std::uint32_t n) {
  return {static_cast<std::uint8_t>(n >> 24), static_cast<std::uint8_t>(n >> 16),
          static_cast<std::uint8_t>(n >> 8), static_cast<std::uint8_t>(n)};
}

Result<std::vector<EmulatedCard>> MakeFleet(const FleetLayout& layout) {
  const std::uint32_t mask = ToNumber(layout.mask);
  const std::uint32_t first = ToNumber(layout.firstIp);
  const std::uint32_t lastHost = (first | ~mask) - 1;  // the subnet's broadcast is no card's
  if (layout.cards < 1 || layout.versions.empty()) {
    return Error{ErrorKind::Usage, {}, "a fleet needs at least one card and one version"};
  }
  const bool fits =
      layout.cards == 1 ||
      (first <= lastHost && lastHost - first >= static_cast<std::uint32_t>(layout.cards - 1));
  if (!fits) {
    return Error{ErrorKind::Usage,
                 {},
                 QStringLiteral("%1 cards from %2 do not fit in the subnet of mask %3; choose an "
                                "earlier --first-ip or fewer --cards")
                     .arg(layout.cards)
                     .arg(Dotted(layout.firstIp), Dotted(layout.mask))
                     .toStdString()};
  }
  std::vector<EmulatedCard> fleet;
  fleet.reserve(static_cast<std::size_t>(layout.cards));
  for (std::size_t i = 0; i < static_cast<std::size_t>(layout.cards); ++i) {
    EmulatedCard card;
    card.Model = layout.model;
    card.Values = DefaultValues(i, layout);
    fleet.push_back(std::move(card));
  }
  return fleet;
}

Result<std::vector<EmulatedCard>> LoadFleet(const QString& path) {
  // A device or a pipe would be read without end (/dev/zero), and a fleet of 100,000 cards
  // takes a few tens of megabytes: anything else is no state file.
  const QFileInfo info(path);
  if (!info.isFile()) {
    return StateFileError(ErrorKind::FileUnreadable, path,
                          QStringLiteral("the state file %1 is not a regular file; give the path "
                                         "of a JSON file (it is created when missing)")
                              .arg(path));
  }
  const Error tooLarge =
      StateFileError(ErrorKind::FileNotValid, path,
                     QStringLiteral("the state file %1 is larger than 64 MiB; a state file of the "
                                    "largest fleet is far smaller")
                         .arg(path));
  if (info.size() > kMaxStateFileBytes) return tooLarge;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return StateFileError(
        ErrorKind::FileUnreadable, path,
        QStringLiteral("cannot read the state file %1: %2").arg(path, file.errorString()));
  }
  // The file may have grown since it was looked at.
  const QByteArray content = file.read(kMaxStateFileBytes + 1);
  if (content.size() > kMaxStateFileBytes) return tooLarge;
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return StateFileError(ErrorKind::FileNotValid, path,
                          QStringLiteral("the state file %1 is not JSON: %2 at byte %3")
                              .arg(path, parseError.errorString())
                              .arg(parseError.offset));
  }
  const QJsonArray cards = document.object().value(QStringLiteral("cards")).toArray();
  if (!document.isObject() || cards.isEmpty()) {
    return StateFileError(ErrorKind::FileNotValid, path,
                          QStringLiteral("the state file %1 holds no cards; expected "
                                         "{\"cards\": [{\"Model\": ..., \"Parameters\": {...}}]}")
                              .arg(path));
  }
  std::vector<EmulatedCard> fleet;
  for (qsizetype i = 0; i < cards.size(); ++i) {
    const QJsonObject entry = cards[i].toObject();
    if (!entry.value(QStringLiteral("Parameters")).isObject()) {
      return StateFileError(ErrorKind::FileNotValid, path,
                            QStringLiteral("the state file %1, card %2: no \"Parameters\" object")
                                .arg(path)
                                .arg(i + 1));
    }
    EmulatedCard card;
    card.Model = entry.value(QStringLiteral("Model")).toString().toStdString();
    if (!protocol::Utf8ToCardText(card.Model)) {
      Error error = StateFileError(
          ErrorKind::FileNotValid, path,
          QStringLiteral("the state file %1, card %2: Model \"%3\" has a character without a "
                         "code in the cards' code page (936, GBK)")
              .arg(path)
              .arg(i + 1)
              .arg(QString::fromStdString(card.Model)));
      error.field = "Model";
      return error;
    }
    if (const Status applied =
            link::ApplyJson(entry.value(QStringLiteral("Parameters")).toObject(), card.Values);
        !applied) {
      // The value's own kind and field, with the file and the card in front of its message.
      Error error = applied.error();
      error.message = QStringLiteral("the state file %1, card %2: %3")
                          .arg(path)
                          .arg(i + 1)
                          .arg(QString::fromStdString(error.message))
                          .toStdString();
      error.path = path.toStdString();
      return error;
    }
    fleet.push_back(std::move(card));
  }
  return fleet;
}

Status SaveFleet(const QString& path, const std::vector<EmulatedCard>& cards) {
  QJsonArray list;
  for (const EmulatedCard& card : cards) {
    QJsonObject entry;
    entry.insert(QStringLiteral("Model"), QString::fromStdString(card.Model));
    entry.insert(QStringLiteral("Parameters"), link::ParameterSetToJson(card.Values));
    list.append(entry);
  }
  QJsonObject root;
  root.insert(QStringLiteral("cards"), list);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) < 0 || !file.commit()) {
    return StateFileError(
        ErrorKind::FileUnwritable, path,
        QStringLiteral("cannot write the state file %1: %2").arg(path, file.errorString()));
  }
  return Status::Done();
}

}  // namespace ledcard::sim
