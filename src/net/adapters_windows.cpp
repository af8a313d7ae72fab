// The host's adapters on Windows, from the IP Helper's adapter list: the adapter's description,
// its hardware address and the IPv4 addresses of its address chain, in the order Windows gives.
#ifdef _WIN32
#include "net/adapters.h"

#include <winsock2.h>
#include <iphlpapi.h>

#include <algorithm>
#include <cstring>

namespace ledcard::net {
namespace {

// Room for eight adapters of one address each; a host with more (virtual adapters, VPNs)
// is asked again with the size Windows names, rather than refused.
constexpr ULONG kFirstBufferBytes = 5120;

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
  ULONG size = kFirstBufferBytes;
  std::vector<unsigned char> buffer(size);
  DWORD result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  if (result == ERROR_BUFFER_OVERFLOW) {
    buffer.resize(size);
    result = GetAdaptersInfo(reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data()), &size);
  }
  AdapterEnumeration enumeration;
  // No adapter at all (ERROR_NO_DATA) is a failure too: there is nothing to bind to.
  if (result != NO_ERROR) {
    enumeration.Failed = true;
    return enumeration;
  }
  const std::vector<PlatformAdapter> adapters =
      PlatformAdaptersFrom(reinterpret_cast<const IP_ADAPTER_INFO*>(buffer.data()));
  enumeration.Records = AdapterRecords(adapters);
  enumeration.Failed = adapters.empty();
  return enumeration;
}

}  // namespace ledcard::net
#endif  // _WIN32
