// The host's adapters on Windows, from the IP Helper's adapter list: the adapter's description,
// its hardware address and the IPv4 addresses of its address chain, in the order Windows gives.
#ifdef _WIN32
#include "net/adapters.h"

// winsock2.h comes before every header that builds on it.
#include <winsock2.h>

#include <iphlpapi.h>

#include <algorithm>
#include <cstring>

namespace ledcard::net {
namespace {

// One buffer with room for eight adapter records (5120 bytes in the 32-bit layout), asked
// once: a host whose adapters need more is told so, and the caller falls back to the address
// of the host name.
constexpr std::size_t kBufferRecords = 8;

std::string FixedText(const char* text, std::size_t capacity) {
  return std::string(text, strnlen(text, capacity));
}

}  // namespace

std::vector<PlatformAdapter> PlatformAdaptersFrom(const IP_ADAPTER_INFO* first) {
  std::vector<PlatformAdapter> adapters;
  for (const IP_ADAPTER_INFO* info = first; info != nullptr; info = info->Next) {
    PlatformAdapter adapter;
    adapter.Description = FixedText(info->Description, sizeof info->Description);
    const std::size_t length = std::min<std::size_t>(info->AddressLength, sizeof info->Address);
    adapter.HardwareAddress.assign(info->Address, info->Address + length);
    for (const IP_ADDR_STRING* entry = &info->IpAddressList; entry != nullptr;
         entry = entry->Next) {
      adapter.Addresses.push_back(
          AdapterAddress{FixedText(entry->IpAddress.String, sizeof entry->IpAddress.String),
                         FixedText(entry->IpMask.String, sizeof entry->IpMask.String)});
    }
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

AdapterEnumeration EnumerateAdapters() {
  std::vector<IP_ADAPTER_INFO> buffer(kBufferRecords);
  ULONG size = static_cast<ULONG>(buffer.size() * sizeof(IP_ADAPTER_INFO));
  const DWORD result = GetAdaptersInfo(buffer.data(), &size);
  AdapterEnumeration enumeration;
  // A buffer too small (ERROR_BUFFER_OVERFLOW) and no adapter at all (ERROR_NO_DATA) are
  // failures like any other.
  if (result != NO_ERROR) {
    enumeration.Failed = true;
    return enumeration;
  }
  const std::vector<PlatformAdapter> adapters = PlatformAdaptersFrom(buffer.data());
  enumeration.Records = AdapterRecords(adapters);
  enumeration.Failed = adapters.empty();
  return enumeration;
}

}  // namespace ledcard::net
#endif  // _WIN32
