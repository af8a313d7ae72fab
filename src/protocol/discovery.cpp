#include "protocol/discovery.h"

#include <algorithm>
#include <optional>

#include "protocol/card_text.h"
#include "protocol/frames.h"

namespace ledcard::protocol {

namespace {

constexpr std::uint8_t kDiscoveryCodes[] = {TagModel, TagMac, TagIp, TagMask, TagVersion};
constexpr FrameCodes kDiscoveryFrames{kDiscoveryCodes};
constexpr std::string_view kUnknownModel = "unknown";

// What the frames of a reply carry, read in place: the model still in the card's bytes, and
// read by its rules only for a new card.
struct DiscoveryBytes {
  // Refers to the datagram's own bytes, so this struct must not be used after the datagram's
  // buffer is gone.
  std::optional<FoundFrame> ModelFrame;  // the last one
  DeviceKey Key;
  Ipv4 Mask{};
  bool HasMask = false;
  std::uint8_t Version = 0;
};

bool IsModelPadding(std::uint8_t byte) { return byte >= 1 && byte <= 32; }

// The model payload up to its first zero byte; "QMT" anywhere hides the model. Padding bytes
// are never part of a double-byte character, so trimming them keeps every character whole.
ByteView ModelBytes(const FoundFrame& frame) {
  const ByteView payload = frame.datagram.subspan(frame.payloadStart(), frame.length);
  ByteView text = payload.first(static_cast<std::size_t>(
      std::find(payload.begin(), payload.end(), std::uint8_t{0}) - payload.begin()));
  static constexpr std::uint8_t kHidden[] = {'Q', 'M', 'T'};
  // Only the bytes before the first zero are searched; a QMT behind it does not hide the model.
  if (std::search(text.begin(), text.end(), std::begin(kHidden), std::end(kHidden)) != text.end()) {
    return {};
  }
  while (!text.empty() && IsModelPadding(text.front())) text = text.subspan(1);
  while (!text.empty() && IsModelPadding(text.back())) text = text.first(text.size() - 1);
  return text;
}

DiscoveryBytes ReadDiscovery(ByteView datagram) {
  DiscoveryBytes read;
  ScanFrames(datagram, kDiscoveryFrames, [&read](const FoundFrame& frame) {
    // A fixed-width field that would reach past the datagram's end is not read, and the frame
    // then gives nothing: what an earlier frame of the same code gave stays.
    switch (frame.code) {
      case TagModel:
        read.ModelFrame = frame;
        break;
      case TagMac:
        if (const std::uint8_t* mac = frame.field(6)) {
          std::copy_n(mac, 6, read.Key.Mac.begin());
          read.Key.HasMac = true;
        }
        break;
      case TagIp:
        if (const std::uint8_t* ip = frame.field(4)) {
          std::copy_n(ip, 4, read.Key.Ip.begin());
          read.Key.HasIp = true;
        }
        break;
      case TagMask:
        if (const std::uint8_t* mask = frame.field(4)) {
          std::copy_n(mask, 4, read.Mask.begin());
          read.HasMask = true;
        }
        break;
      case TagVersion:
        if (const std::uint8_t* version = frame.field(1)) read.Version = *version;
        break;
      default:
        break;
    }
  });
  return read;
}

std::string MacTextOf(const DeviceKey& key) {
  return key.HasMac ? MacText(key.Mac) : std::string();
}
std::string IpTextOf(const DeviceKey& key) {
  return key.HasIp ? DottedText(key.Ip) : std::string();
}
std::string MaskTextOf(bool hasMask, const Ipv4& mask) {
  return hasMask ? DottedText(mask) : std::string();
}

ByteView ModelBytesOf(const DiscoveryBytes& read) {
  // A reply without a model frame and one with a hidden or blank model both give an empty view,
  // and so the same row text.
  return read.ModelFrame ? ModelBytes(*read.ModelFrame) : ByteView();
}

std::string ModelTextOf(ByteView model) {
  return model.empty() ? std::string(kUnknownModel) : CardTextToUtf8(model);
}

NewDevice MakeDevice(const DiscoveryBytes& read, std::size_t rowsSoFar, std::string model) {
  NewDevice device;
  device.Number = rowsSoFar + 1;
  device.Model = std::move(model);
  device.Key = read.Key;
  device.Mask = read.Mask;
  device.HasMask = read.HasMask;
  device.VersionByte = read.Version;
  return device;
}

// The ten bytes and two presence bits, mixed so that neighbouring MACs and IPs (a fleet
// numbered upwards) spread over the table.
std::uint64_t HashOf(const DeviceKey& key) {
  std::uint64_t mac = 0;
  for (const std::uint8_t byte : key.Mac) mac = (mac << 8) | byte;
  std::uint64_t ip = 0;
  for (const std::uint8_t byte : key.Ip) ip = (ip << 8) | byte;
  // The MAC fills bits 0 to 47 and the shifted IP bits 16 to 47, so the presence flags at 62 and
  // 63 overlap neither.
  std::uint64_t h = mac ^ (ip << 16) ^ (ip >> 48) ^ (std::uint64_t{key.HasMac} << 62) ^
                    (std::uint64_t{key.HasIp} << 63);
  // The slot is taken from the low bits alone, so these steps carry differences in the high bits,
  // the flags included, down to them.
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDULL;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ULL;
  h ^= h >> 33;
  return h;
}

// Must be a power of two: the table only ever doubles, and size - 1 serves as the mask that cuts a
// hash to a slot.
constexpr std::size_t kFirstTableSize = 64;

}  // namespace

DiscoveryFields DecodeDiscoveryFields(ByteView datagram) {
  const DiscoveryBytes read = ReadDiscovery(datagram);
  DiscoveryFields fields;
  // An absent or hidden model stays empty here, while the device rows replace it with the unknown
  // text.
  if (read.ModelFrame) fields.Model = CardTextToUtf8(ModelBytes(*read.ModelFrame));
  fields.MacText = MacTextOf(read.Key);
  fields.IpText = IpTextOf(read.Key);
  fields.MaskText = MaskTextOf(read.HasMask, read.Mask);
  fields.Version = read.Version;
  return fields;
}

// Starts at the hash's slot and steps forward, wrapping from the last slot to 0, until it meets
// the key or an empty slot. The table must not be empty, and it must have a free slot or a search
// for a missing key would not end.
std::size_t SeenDevices::SlotOf(const DeviceKey& key) const {
  const std::size_t mask = slots_.size() - 1;
  std::size_t slot = static_cast<std::size_t>(HashOf(key)) & mask;
  while (slots_[slot] != 0 && !(keys_[slots_[slot] - 1] == key)) slot = (slot + 1) & mask;
  return slot;
}

bool SeenDevices::Contains(const DeviceKey& key) const {
  // Before the first insert there are no slots at all, and SlotOf would index into nothing.
  return !slots_.empty() && slots_[SlotOf(key)] != 0;
}

bool SeenDevices::Insert(const DeviceKey& key) {
  // At most half full, so that a miss ends soon.
  if ((keys_.size() + 1) * 2 > slots_.size()) Grow();
  // Looked up after the growth, because growing moves the keys to other slots. With 64 slots, 32
  // keys fit; the next call finds 33 * 2 = 66 above 64 and doubles the table to 128.
  const std::size_t slot = SlotOf(key);
  if (slots_[slot] != 0) return false;
  keys_.push_back(key);
  // The size after the append is the new key's index plus one, which keeps 0 free to mean an empty
  // slot.
  slots_[slot] = static_cast<std::uint32_t>(keys_.size());
  return true;
}

void SeenDevices::Grow() {
  // Wipes the old slots as well; the table is rebuilt from keys_, whose order and indexes stay as
  // they are.
  slots_.assign(std::max(kFirstTableSize, slots_.size() * 2), 0);
  const std::size_t mask = slots_.size() - 1;
  // The keys are known to differ from one another, so looking for an empty slot is enough and no
  // key is compared.
  for (std::size_t index = 0; index < keys_.size(); ++index) {
    std::size_t slot = static_cast<std::size_t>(HashOf(keys_[index])) & mask;
    while (slots_[slot] != 0) slot = (slot + 1) & mask;
    slots_[slot] = static_cast<std::uint32_t>(index + 1);
  }
}

void SeenDevices::Clear() {
  keys_.clear();
  slots_.clear();
}

std::optional<NewDevice> DecodeDiscoveryReply(ByteView datagram, const SeenDevices& seen,
                                              std::size_t rowsSoFar) {
  const DiscoveryBytes read = ReadDiscovery(datagram);
  // Replies with neither MAC nor IP all have the same key, so just the first of them counts as
  // new.
  if (seen.Contains(read.Key)) return std::nullopt;
  return MakeDevice(read, rowsSoFar, ModelTextOf(ModelBytesOf(read)));
}

DeviceRow NewDevice::row() const {
  return {std::to_string(Number), Model, MacTextOf(Key), IpTextOf(Key)};
}

std::string NewDevice::MaskText() const { return MaskTextOf(HasMask, Mask); }

std::optional<NewDevice> DeviceList::Accept(ByteView datagram) {
  const DiscoveryBytes read = ReadDiscovery(datagram);
  if (!seen_.Insert(read.Key)) return std::nullopt;
  details_.push_back({read.Mask, read.HasMask, read.Version});
  // A fleet is mostly of one model: a row whose model has the bytes of the row before shares
  // its text, read by the code page once.
  const ByteView modelBytes = ModelBytesOf(read);
  const bool sameAsBefore =
      !models_.empty() && std::equal(modelBytes.begin(), modelBytes.end(), lastModelBytes_.begin(),
                                     lastModelBytes_.end());
  if (sameAsBefore) {
    models_.push_back(models_.back());
  } else {
    lastModelBytes_.assign(modelBytes.begin(), modelBytes.end());
    const std::string model = ModelTextOf(modelBytes);
    models_.push_back(
        {static_cast<std::uint32_t>(modelTexts_.size()), static_cast<std::uint32_t>(model.size())});
    modelTexts_ += model;
  }
  const ModelText& model = models_.back();
  return MakeDevice(read, details_.size() - 1, modelTexts_.substr(model.offset, model.length));
}

void DeviceList::Clear() {
  details_.clear();
  models_.clear();
  modelTexts_.clear();
  lastModelBytes_.clear();
  // The keys must go with the rows, or cards found by the next search would be dropped as repeats
  // and indexes would no longer match.
  seen_.Clear();
}

DeviceRow DeviceList::row(std::size_t index) const {
  const ModelText& model = models_[index];
  DeviceRow row;
  row.Number = std::to_string(index + 1);
  row.Model = modelTexts_.substr(model.offset, model.length);
  row.Mac = MacTextOf(seen_.key(index));
  row.Ip = IpTextOf(seen_.key(index));
  return row;
}

rModemInfo DeviceList::record(std::size_t index) const {
  const Details& details = details_[index];
  return {MacTextOf(seen_.key(index)), MaskTextOf(details.HasMask, details.Mask), details.Version};
}

std::vector<DeviceRow> DeviceList::rows() const {
  std::vector<DeviceRow> all;
  all.reserve(size());
  for (std::size_t index = 0; index < size(); ++index) all.push_back(row(index));
  return all;
}

std::vector<rModemInfo> DeviceList::records() const {
  std::vector<rModemInfo> all;
  all.reserve(size());
  for (std::size_t index = 0; index < size(); ++index) all.push_back(record(index));
  return all;
}

std::optional<rModemInfo> DeviceList::FindByMac(std::string_view macText) const {
  for (std::size_t index = 0; index < size(); ++index) {
    // The comparison is of exact text, so letter case and separators count; an empty macText finds
    // the first record without a MAC.
    if (MacTextOf(seen_.key(index)) == macText) return record(index);
  }
  return std::nullopt;
}

}  // namespace ledcard::protocol
