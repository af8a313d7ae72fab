#include "net/host_resolution.h"

#include <QHostInfo>

namespace ledcard::net {

namespace {

Error Unresolved(const QString& message) {
  return Error{ErrorKind::Unresolved, {}, message.toStdString()};
}

}  // namespace

Result<QHostAddress> ResolveHost(const QString& host) {
  if (host.isEmpty()) return Unresolved(QStringLiteral("no destination address given"));
  if (host.compare(QStringLiteral("LOCALHOST"), Qt::CaseInsensitive) == 0) {
    return QHostAddress(QHostAddress::LocalHost);
  }
  QHostAddress literal;
  if (literal.setAddress(host)) {
    if (literal.protocol() == QAbstractSocket::IPv4Protocol) return literal;
    return Unresolved(QStringLiteral("destination %1 is not an IPv4 address").arg(host));
  }
  const QHostInfo info = QHostInfo::fromName(host);
  if (info.error() != QHostInfo::NoError) {
    return Unresolved(
        QStringLiteral("cannot resolve the host name %1: %2").arg(host, info.errorString()));
  }
  for (const QHostAddress& address : info.addresses()) {
    if (address.protocol() == QAbstractSocket::IPv4Protocol) return address;
  }
  return Unresolved(QStringLiteral("the host name %1 has no IPv4 address").arg(host));
}

}  // namespace ledcard::net
