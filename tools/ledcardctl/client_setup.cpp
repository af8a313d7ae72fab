#include "client_setup.h"

#include <QHostAddress>
#include <QNetworkInterface>

#include "net/local_address.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

bool IsAddressOfThisHost(const QString& address) {
  // Every address of 127.0.0.0/8 is the host's own, though only 127.0.0.1 is listed.
  if (net::IsLoopbackText(address)) return true;
  const QHostAddress wanted(address);
  const QList<QHostAddress> addresses = QNetworkInterface::allAddresses();
  for (const QHostAddress& own : addresses) {
    if (own.isEqual(wanted, QHostAddress::ConvertV4MappedToIPv4)) return true;
  }
  return false;
}

}  // namespace

// The local address is a separate argument, and global.localAddress is not consulted: the caller
// has settled on an address by now.
ClientSettings SettingsFor(const GlobalOptions& global, const QString& localAddress) {
  ClientSettings settings;
  settings.localAddress = localAddress;
  settings.localPort = global.localPort;
  settings.target = global.target;
  settings.cardPort = global.cardPort;
  settings.verbose = global.verbose;
  return settings;
}

std::unique_ptr<CardClient> OpenClient(const GlobalOptions& global, const QString& localAddress) {
  auto client = std::make_unique<CardClient>(SettingsFor(global, localAddress));
  const Status opened = client->Open();
  if (opened) return client;
  if (opened.error().kind == ErrorKind::PortInUse) {
    ReportNetworkError(
        QString::fromStdString(opened.error().message) +
        QStringLiteral("\n%1:%2 is held by another program, such as the configuration window "
                       "(ledcard-config) or another ledcardctl: close it, or give --local-port N")
            .arg(localAddress)
            .arg(global.localPort));
    return nullptr;
  }
  QString message = QStringLiteral("cannot bind %1:%2: %3")
                        .arg(localAddress)
                        .arg(global.localPort)
                        .arg(QString::fromStdString(opened.error().message));
  if (!IsAddressOfThisHost(localAddress)) {
    message += QStringLiteral(
                   "\n%1 is not an address of this host; \"ledcardctl adapters\" "
                   "lists them")
                   .arg(localAddress);
  }
  ReportNetworkError(message);
  return nullptr;
}

void ReportNetworkError(const QString& what) {
  PrintErrorLine(QStringLiteral("ledcardctl: network error: ") + what);
}

}  // namespace ledcard::ctl
