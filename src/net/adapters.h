#pragma once
// The host's IPv4 addresses, one record per address of each non-loopback interface.
#include <QList>
#include <QNetworkAddressEntry>
#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "net/core/adapter_text.h"

class QNetworkInterface;
#ifdef _WIN32
struct _IP_ADAPTER_INFO;
#endif

namespace ledcard::net {

struct AdapterEnumeration {
  std::vector<TAdapterInfo> Records;
  bool Failed = false;  // the platform reported no interface or an error; the caller shows
                        // i18n::kAdapterEnumerationFailedMessage
};

// The host's adapters: on Windows from GetAdaptersInfo, elsewhere from Qt's interfaces.
AdapterEnumeration EnumerateAdapters();

// What the enumeration takes from one interface, so that the conversion can be fed made-up
// interfaces in tests.
struct InterfaceFacts {
  QString Name;             // human-readable name
  QString HardwareAddress;  // "02:FC:00:00:00:01" as Qt writes it; empty when none
  bool Loopback = false;
  QList<QNetworkAddressEntry> Addresses;  // every protocol, in the platform's order
};

InterfaceFacts FactsOf(const QNetworkInterface& networkInterface);

// "02:FC:00:00:00:01" (or with "-") as bytes; empty for empty text and for anything that is
// not pairs of hex digits.
std::vector<std::uint8_t> HardwareAddressBytes(const QString& text);

// One adapter per non-loopback interface, in order, with its IPv4 addresses and masks in the
// order the platform lists them; other protocols are left out.
std::vector<PlatformAdapter> PlatformAdaptersFrom(std::span<const InterfaceFacts> interfaces);

#ifdef _WIN32
// The adapters of Windows' adapter list that begins at `first`, in its order.
std::vector<PlatformAdapter> PlatformAdaptersFrom(const _IP_ADAPTER_INFO* first);
#endif

// Records of the given interfaces; Failed when none of them is a non-loopback interface.
AdapterEnumeration EnumerationOf(std::span<const InterfaceFacts> interfaces);

}  // namespace ledcard::net
