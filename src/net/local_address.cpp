/*
 * Finds the host's own IPv4 address and the subnet belonging to an address. LookupLocalAddress
 * collects the system's answers and PickLocalAddress chooses among them using only its arguments.
 */
#include "net/local_address.h"

#include <QHostInfo>
#include <QNetworkInterface>

namespace ledcard::net {
namespace {

bool IsIpv4(const QHostAddress& address) {
  return address.protocol() == QAbstractSocket::IPv4Protocol;
}

bool IsIpv4Loopback(const QHostAddress& address) {
  return IsIpv4(address) && (address.toIPv4Address() >> 24) == 127;
}

}  // namespace

bool IsLoopbackText(const QString& address) {
  QHostAddress parsed;
  return parsed.setAddress(address.trimmed()) && IsIpv4Loopback(parsed);
}

QString PickLocalAddress(const QList<QHostAddress>& hostNameAddresses,
                         const QList<QHostAddress>& interfaceAddresses) {
  QString lastLoopback;
  QString lastOther;
  for (const QHostAddress& address : hostNameAddresses) {
    if (!IsIpv4(address)) continue;
    (IsIpv4Loopback(address) ? lastLoopback : lastOther) = address.toString();
  }
  if (!lastOther.isEmpty()) return lastOther;
  // Interfaces are consulted only after a loopback result; a name without IPv4 results gives empty
  // text even if an interface has an address.
  if (lastLoopback.isEmpty()) return QString();
  for (const QHostAddress& address : interfaceAddresses) {
    if (IsIpv4(address) && !IsIpv4Loopback(address)) return address.toString();
  }
  return lastLoopback;
}

QString LookupLocalAddress() {
  const QHostInfo info = QHostInfo::fromName(QHostInfo::localHostName());
  if (info.error() != QHostInfo::NoError) return QString();
  return PickLocalAddress(info.addresses(), QNetworkInterface::allAddresses());
}

bool LoopbackRetryWanted(const QString& address, int lookupsSoFar) {
  return address == QStringLiteral("127.0.0.1") && lookupsSoFar < kMaxLocalAddressLookups;
}

std::optional<LocalSubnet> SubnetOfLocalAddress(const QString& address) {
  QHostAddress wanted;
  if (!wanted.setAddress(address.trimmed()) || !IsIpv4(wanted)) return std::nullopt;
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& candidate : interfaces) {
    for (const QNetworkAddressEntry& entry : candidate.addressEntries()) {
      if (entry.ip() == wanted) return LocalSubnet{entry.ip(), entry.netmask()};
    }
  }
  return std::nullopt;
}

}  // namespace ledcard::net
