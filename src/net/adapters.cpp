#include "net/adapters.h"

#include <QNetworkInterface>
#include <QStringList>

#include "protocol/bytes.h"

namespace ledcard::net {

InterfaceFacts FactsOf(const QNetworkInterface& networkInterface) {
  InterfaceFacts facts;
  facts.Name = networkInterface.humanReadableName();
  facts.HardwareAddress = networkInterface.hardwareAddress();
  // Either sign is enough, the flag or the interface type; PlatformAdaptersFrom later skips what
  // is marked here.
  facts.Loopback = networkInterface.flags().testFlag(QNetworkInterface::IsLoopBack) ||
                   networkInterface.type() == QNetworkInterface::Loopback;
  facts.Addresses = networkInterface.addressEntries();
  return facts;
}

std::vector<std::uint8_t> HardwareAddressBytes(const QString& text) {
  const std::string latin = text.toStdString();
  // Each pair takes three characters except the last, which has no separator: 17 characters give
  // (17 + 1) / 3 = 6 bytes, and empty text gives 0.
  std::vector<std::uint8_t> bytes((latin.size() + 1) / 3);
  if (!ParseHexPairs(latin, ":-", bytes)) return {};
  return bytes;
}

std::vector<PlatformAdapter> PlatformAdaptersFrom(std::span<const InterfaceFacts> interfaces) {
  std::vector<PlatformAdapter> adapters;
  for (const InterfaceFacts& facts : interfaces) {
    if (facts.Loopback) continue;
    PlatformAdapter adapter;
    adapter.Description = facts.Name.toStdString();
    adapter.HardwareAddress = HardwareAddressBytes(facts.HardwareAddress);
    for (const QNetworkAddressEntry& entry : facts.Addresses) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      adapter.Addresses.push_back(AdapterAddress{entry.ip().toString().toStdString(),
                                                 entry.netmask().toString().toStdString()});
    }
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

AdapterEnumeration EnumerationOf(std::span<const InterfaceFacts> interfaces) {
  const std::vector<PlatformAdapter> adapters = PlatformAdaptersFrom(interfaces);
  AdapterEnumeration enumeration;
  enumeration.Failed = adapters.empty();
  enumeration.Records = AdapterRecords(adapters);
  return enumeration;
}

#ifndef _WIN32
// Windows enumerates its adapters itself (adapters_windows.cpp): it reports each adapter's
// description where Qt gives its connection name.
AdapterEnumeration EnumerateAdapters() {
  std::vector<InterfaceFacts> interfaces;
  const QList<QNetworkInterface> all = QNetworkInterface::allInterfaces();
  interfaces.reserve(static_cast<std::size_t>(all.size()));
  for (const QNetworkInterface& networkInterface : all)
    interfaces.push_back(FactsOf(networkInterface));
  return EnumerationOf(interfaces);
}

#endif

}  // namespace ledcard::net
