#pragma once
// Discovery replies: the short datagram each card answers a search with.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/bytes.h"

namespace ledcard::protocol {

// One record per accepted reply, in the order the rows were listed.
struct rModemInfo {
  std::string MacText;   // "00:0A:35:01:02:03", empty when the reply had no MAC frame
  std::string MaskText;  // "255.255.255.0", empty when absent
  int VersionByte = 0;   // 0 when absent
  bool operator==(const rModemInfo&) const = default;
};

// A row of the device lists, in column order.
struct DeviceRow {
  std::string Number;  // order number: rows after appending, "1" for the first
  std::string Model;   // "unknown" when the card named none
  std::string Mac;     // MacText
  std::string Ip;      // "192.168.1.100", empty when absent
  bool operator==(const DeviceRow&) const = default;
};

// What the frames of one discovery reply said, before the repeat test.
struct DiscoveryFields {
  std::string Model;  // empty when absent or when it contained "QMT"; read in code page 936
  std::string MacText;
  std::string IpText;
  std::string MaskText;
  int Version = 0;
  bool operator==(const DiscoveryFields&) const = default;
};

// Frames 0x02, 0x04, 0x05, 0x06, 0x20 of the datagram; later frames of a code replace earlier
// ones. A fixed-width field that would reach past the end of the datagram stays empty.
DiscoveryFields DecodeDiscoveryFields(ByteView datagram);

// The repeat test's key: the bytes the MAC and IP texts are made from, and whether each text
// is there at all. Two replies have equal texts exactly when their keys are equal; an absent
// MAC or IP is a value of its own, never the zero bytes.
struct DeviceKey {
  MacBytes Mac{};  // zero when absent
  Ipv4 Ip{};       // zero when absent
  bool HasMac = false;
  bool HasIp = false;
  // Twelve bytes without padding, compared at once: the repeat test runs once a datagram.
  bool operator==(const DeviceKey& other) const {
    return std::memcmp(this, &other, sizeof(DeviceKey)) == 0;
  }
};
static_assert(sizeof(DeviceKey) == 12);

// The (MAC, IP) pairs of the rows listed so far, in listing order; the repeat test is one
// lookup in an open-addressed table of their indexes.
class SeenDevices {
 public:
  bool Contains(const DeviceKey& key) const;
  // False, and nothing inserted, when the key is there already.
  bool Insert(const DeviceKey& key);
  void Clear();
  std::size_t size() const { return keys_.size(); }
  const DeviceKey& key(std::size_t index) const { return keys_[index]; }

 private:
  // The slot of `key`, or of the empty slot where it would go.
  std::size_t SlotOf(const DeviceKey& key) const;
  void Grow();

  std::vector<DeviceKey> keys_;
  std::vector<std::uint32_t> slots_;  // index into keys_ plus one; 0 is empty
};

// A new card as its reply gave it: the model's text, and the rest as the bytes its texts are
// made from. A fleet's rows are printed as fast as its answers arrive, so the texts of the row
// and the record are made only by a receiver that asks for them.
struct NewDevice {
  std::size_t Number = 0;  // order number: 1 for the first row
  std::string Model;       // "unknown" when the card named none
  DeviceKey Key;           // the MAC and IP, and whether each is there
  Ipv4 Mask{};
  bool HasMask = false;
  int VersionByte = 0;  // 0 when absent

  DeviceRow row() const;
  std::string MaskText() const;  // "255.255.255.0", empty when absent
};

// Pure: nothing for a repeat of a listed (MAC, IP) pair; otherwise the new device (numbered
// rowsSoFar + 1). The caller appends it and inserts its key into `seen`.
std::optional<NewDevice> DecodeDiscoveryReply(ByteView datagram, const SeenDevices& seen,
                                              std::size_t rowsSoFar);

// The rows and records of one search: the window's search list and the client's table. A
// repeat costs one lookup and no allocation; of a new card the list keeps only bytes: the key,
// the mask and version, and where its model's text stands (cards of one model share it). Rows
// and records are made from them on request.
class DeviceList {
 public:
  // Appends a new row and record unless the reply repeats a listed one; returns the new
  // device, or nothing for a repeat.
  std::optional<NewDevice> Accept(ByteView datagram);
  void Clear();
  std::size_t size() const { return details_.size(); }
  bool empty() const { return details_.empty(); }
  DeviceRow row(std::size_t index) const;
  rModemInfo record(std::size_t index) const;
  // Every row or record, made on each call: for a few rows or a test, not for a loop.
  std::vector<DeviceRow> rows() const;
  std::vector<rModemInfo> records() const;
  // First record whose MacText equals macText exactly.
  std::optional<rModemInfo> FindByMac(std::string_view macText) const;

 private:
  // Where a row's model stands in modelTexts_; cards of one model share it.
  struct ModelText {
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
  };
  struct Details {
    Ipv4 Mask{};
    bool HasMask = false;
    std::uint8_t Version = 0;
  };

  std::vector<Details> details_;
  std::vector<ModelText> models_;
  std::string modelTexts_;
  Bytes lastModelBytes_;  // the card's bytes of the last model read
  SeenDevices seen_;
};

// Cards whose discovery version byte is 54 or more are read and written by MAC.
inline constexpr int kMacAddressingMinVersion = 54;
inline bool UsesMacAddressing(int versionByte) { return versionByte >= kMacAddressingMinVersion; }

}  // namespace ledcard::protocol
