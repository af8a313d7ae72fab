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

QString RetryWhileLoopback(QString address, const std::function<QString()>& lookup,
                           const std::function<void(int ms)>& wait) {
  for (int lookups = 0; lookups < kMaxLocalAddressLookups && IsLoopbackText(address);
       ++lookups) {
    if (lookups > 0) wait(kLoopbackRetryWaitMs);
    address = lookup();
  }
  return address;
}

}  // namespace ledcard::net
