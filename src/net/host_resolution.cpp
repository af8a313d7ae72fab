/*
 * Turns a destination text into an IPv4 address, trying the answers that need no lookup first: the
 * loopback name, then a literal address, then a blocking name lookup. Failures return a null
 * address with an error text, which is what ok() tests.
 */
#include "net/host_resolution.h"

#include <QHostInfo>

namespace ledcard::net {

HostResolution ResolveHost(const QString& host) {
  if (host.isEmpty()) return {QHostAddress(), QStringLiteral("no destination address given")};
  if (host.compare(QStringLiteral("LOCALHOST"), Qt::CaseInsensitive) == 0) {
    return {QHostAddress(QHostAddress::LocalHost), QString()};
  }
  QHostAddress literal;
  if (literal.setAddress(host)) {
    if (literal.protocol() == QAbstractSocket::IPv4Protocol) return {literal, QString()};
    return {QHostAddress(),
            QStringLiteral("destination %1 is not an IPv4 address").arg(host)};
  }
  const QHostInfo info = QHostInfo::fromName(host);
  if (info.error() != QHostInfo::NoError) {
    return {QHostAddress(), QStringLiteral("cannot resolve the host name %1: %2")
                                .arg(host, info.errorString())};
  }
  // Results can mix both families; a host with only IPv6 addresses falls through to the error
  // below.
  for (const QHostAddress& address : info.addresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) return {address, QString()};
  }
  return {QHostAddress(), QStringLiteral("the host name %1 has no IPv4 address").arg(host)};
}

}  // namespace ledcard::net
