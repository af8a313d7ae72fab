#include "local_binding.h"

#include <QStringList>

#include "net/local_address.h"

namespace ledcard::ctl {

namespace {

Error ChooseWithLocal(const QString& message) {
  return Error{ErrorKind::Usage, {}, message.toStdString()};
}

}  // namespace

Result<QString> ChooseLocalAddress(const QString& given,
                                   const std::vector<net::TAdapterInfo>& adapters) {
  if (!given.isEmpty()) return given;
  QStringList candidates;
  QStringList described;
  for (const net::TAdapterInfo& adapter : adapters) {
    const QString address = QString::fromStdString(adapter.IpAddress);
    if (address.isEmpty() || address == QLatin1String("0.0.0.0")) continue;
    if (net::IsLoopbackText(address) || candidates.contains(address)) continue;
    candidates.push_back(address);
    described.push_back(
        QStringLiteral("  %1  (%2)").arg(address, QString::fromStdString(adapter.Description)));
  }
  if (candidates.size() == 1) return candidates.front();
  if (candidates.isEmpty()) {
    return ChooseWithLocal(QStringLiteral(
        "this host has no IPv4 address other than loopback; give the address to bind with "
        "--local ADDR"));
  }
  return ChooseWithLocal(
      QStringLiteral("this host has several IPv4 addresses; choose the one on the cards' network "
                     "with --local ADDR:\n%1")
          .arg(described.join(QLatin1Char('\n'))));
}

}  // namespace ledcard::ctl
