#pragma once
// Discovery replies: the short datagram each card answers a search with.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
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
  std::string Model;     // empty when absent or when it contained "QMT"
  std::string MacText;
  std::string IpText;
  std::string MaskText;
  int Version = 0;
  bool operator==(const DiscoveryFields&) const = default;
};

// Frames 0x02, 0x04, 0x05, 0x06, 0x20 of the datagram; later frames of a code replace earlier
// ones. A fixed-width field that would reach past the end of the datagram stays empty.
DiscoveryFields DecodeDiscoveryFields(ByteView datagram);

// The (MAC, IP) pairs of the rows listed so far; the repeat test is one hash lookup.
class SeenDevices {
 public:
  bool Contains(std::string_view macText, std::string_view ipText) const;
  void Insert(std::string_view macText, std::string_view ipText);
  void Clear();
  std::size_t size() const { return keys_.size(); }

 private:
  static std::string Key(std::string_view macText, std::string_view ipText);
  std::unordered_set<std::string> keys_;
};

struct NewDevice {
  DeviceRow Row;
  rModemInfo Record;
};

// Pure: nothing for a repeat of a listed (MAC, IP) pair; otherwise the new row (numbered
// rowsSoFar + 1) and record. The caller appends both and inserts the pair into `seen`.
std::optional<NewDevice> DecodeDiscoveryReply(ByteView datagram, const SeenDevices& seen,
                                              std::size_t rowsSoFar);

// The rows and records of one search: the window's search list and the client's table.
class DeviceList {
 public:
  // Appends a new row and record unless the reply repeats a listed one; returns the new
  // device, or nothing for a repeat.
  std::optional<NewDevice> Accept(ByteView datagram);
  void Clear();
  const std::vector<DeviceRow>& rows() const { return rows_; }
  const std::vector<rModemInfo>& records() const { return records_; }
  // First record whose MacText equals macText exactly.
  const rModemInfo* FindByMac(std::string_view macText) const;

 private:
  std::vector<DeviceRow> rows_;
  std::vector<rModemInfo> records_;
  SeenDevices seen_;
};

// Cards whose discovery version byte is 54 or more are read and written by MAC.
inline constexpr int kMacAddressingMinVersion = 54;
inline bool UsesMacAddressing(int versionByte) { return versionByte >= kMacAddressingMinVersion; }

}  // namespace ledcard::protocol
