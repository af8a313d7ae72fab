#pragma once
// Text helpers of the adapter enumeration.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ledcard::net {

// One IPv4 address of a local adapter.
struct TAdapterInfo {
  int Id = 0;               // running number within one enumeration, from 1
  std::string Description;  // the adapter's name as the platform reports it
  std::string IpAddress;    // dotted text
  std::string Mac;          // "00-1A-2B-3C-4D-5E", empty when the adapter has none
  bool operator==(const TAdapterInfo&) const = default;
};

struct AdapterAddress {
  std::string Address;
  std::string Mask;
};

// "A: <address> M: <mask>\r" for every element, in order; each text up to its first NUL,
// at most 16 characters.
std::string AdapterAddressLines(std::span<const AdapterAddress> chain);
// Each byte as two upper-case hex digits joined by "-"; a count of 0 gives empty text.
std::string MacBytesToText(std::span<const std::uint8_t> bytes);
// The non-empty pieces between occurrences of the delimiter, in order.
std::vector<std::string> SplitByDelimiter(std::string_view text, std::string_view delimiter);

// A platform adapter as the enumeration sees it.
struct PlatformAdapter {
  std::string Description;
  std::vector<std::uint8_t> HardwareAddress;
  std::vector<AdapterAddress> Addresses;
};
// One record per address of each adapter, ids from 1, by the address lines above.
std::vector<TAdapterInfo> AdapterRecords(std::span<const PlatformAdapter> adapters);

}  // namespace ledcard::net
