#include "protocol/discovery.h"

#include <algorithm>

#include "protocol/frames.h"
#include "protocol/latin1.h"

namespace ledcard::protocol {

namespace {

constexpr std::uint8_t kDiscoveryCodes[] = {TagModel, TagMac, TagIp, TagMask, TagVersion};
constexpr std::string_view kUnknownModel = "unknown";

bool IsModelPadding(std::uint8_t byte) { return byte >= 1 && byte <= 32; }

// The model payload up to its first zero byte; "QMT" anywhere hides the model.
std::string ModelText(const FoundFrame& frame) {
  const ByteView payload = frame.datagram.subspan(frame.payloadStart(), frame.length);
  ByteView text = payload.first(static_cast<std::size_t>(
      std::find(payload.begin(), payload.end(), std::uint8_t{0}) - payload.begin()));
  static constexpr std::uint8_t kHidden[] = {'Q', 'M', 'T'};
  if (std::search(text.begin(), text.end(), std::begin(kHidden), std::end(kHidden)) != text.end()) {
    return {};
  }
  while (!text.empty() && IsModelPadding(text.front())) text = text.subspan(1);
  while (!text.empty() && IsModelPadding(text.back())) text = text.first(text.size() - 1);
  return Latin1ToUtf8(text);
}

}  // namespace

DiscoveryFields DecodeDiscoveryFields(ByteView datagram) {
  DiscoveryFields fields;
  ScanFrames(datagram, kDiscoveryCodes, [&fields](const FoundFrame& frame) {
    // A fixed-width field that would reach past the datagram's end is not read, and the frame
    // then gives nothing: what an earlier frame of the same code gave stays.
    switch (frame.code) {
      case TagModel:
        fields.Model = ModelText(frame);
        break;
      case TagMac: {
        MacBytes mac{};
        if (frame.bytesAt(0, mac)) fields.MacText = MacText(mac);
        break;
      }
      case TagIp: {
        Ipv4 ip{};
        if (frame.bytesAt(0, ip)) fields.IpText = DottedText(ip);
        break;
      }
      case TagMask: {
        Ipv4 mask{};
        if (frame.bytesAt(0, mask)) fields.MaskText = DottedText(mask);
        break;
      }
      case TagVersion: {
        std::uint8_t version = 0;
        if (frame.byteAt(0, version)) fields.Version = version;
        break;
      }
      default:
        break;
    }
  });
  return fields;
}

std::string SeenDevices::Key(std::string_view macText, std::string_view ipText) {
  // The MAC's length leads, so no pair of texts can run into another pair's key.
  std::string key = std::to_string(macText.size());
  key += '|';
  key += macText;
  key += ipText;
  return key;
}

bool SeenDevices::Contains(std::string_view macText, std::string_view ipText) const {
  return keys_.contains(Key(macText, ipText));
}

void SeenDevices::Insert(std::string_view macText, std::string_view ipText) {
  keys_.insert(Key(macText, ipText));
}

void SeenDevices::Clear() { keys_.clear(); }

std::optional<NewDevice> DecodeDiscoveryReply(ByteView datagram, const SeenDevices& seen,
                                              std::size_t rowsSoFar) {
  DiscoveryFields fields = DecodeDiscoveryFields(datagram);
  if (seen.Contains(fields.MacText, fields.IpText)) return std::nullopt;
  NewDevice device;
  device.Row.Number = std::to_string(rowsSoFar + 1);
  device.Row.Model = fields.Model.empty() ? std::string(kUnknownModel) : std::move(fields.Model);
  device.Row.Mac = fields.MacText;
  device.Row.Ip = std::move(fields.IpText);
  device.Record.MacText = std::move(fields.MacText);
  device.Record.MaskText = std::move(fields.MaskText);
  device.Record.VersionByte = fields.Version;
  return device;
}

std::optional<NewDevice> DeviceList::Accept(ByteView datagram) {
  std::optional<NewDevice> device = DecodeDiscoveryReply(datagram, seen_, rows_.size());
  if (!device) return std::nullopt;
  seen_.Insert(device->Row.Mac, device->Row.Ip);
  rows_.push_back(device->Row);
  records_.push_back(device->Record);
  return device;
}

void DeviceList::Clear() {
  rows_.clear();
  records_.clear();
  seen_.Clear();
}

const rModemInfo* DeviceList::FindByMac(std::string_view macText) const {
  const auto it = std::find_if(records_.begin(), records_.end(),
                               [macText](const rModemInfo& r) { return r.MacText == macText; });
  return it == records_.end() ? nullptr : &*it;
}

}  // namespace ledcard::protocol
