#include "adapters_command.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkInterface>
#include <QStringList>

#include "exit_status.h"
#include "net/adapters.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

// The one spelling of a MAC in every output of the client: upper-case pairs joined by ":".
QString MacOf(const QString& hardwareAddress) {
  // Each byte is padded to two digits, so 5 becomes "05" and 26 becomes "1A". No bytes give an
  // empty string.
  QStringList pairs;
  for (const std::uint8_t byte : net::HardwareAddressBytes(hardwareAddress)) {
    pairs.push_back(QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper());
  }
  return pairs.join(QLatin1Char(':'));
}

QJsonObject JsonOf(const AdapterRow& row) {
  return QJsonObject{{QStringLiteral("name"), row.name},
                     {QStringLiteral("description"), row.description},
                     {QStringLiteral("address"), row.address},
                     {QStringLiteral("mask"), row.mask},
                     {QStringLiteral("mac"), row.mac}};
}

}  // namespace

std::vector<AdapterRow> HostAdapterRows() {
  std::vector<AdapterRow> rows;
  for (const QNetworkInterface& networkInterface : QNetworkInterface::allInterfaces()) {
    const net::InterfaceFacts facts = net::FactsOf(networkInterface);
    if (facts.Loopback) continue;
    for (const QNetworkAddressEntry& entry : facts.Addresses) {
      // An interface with two IPv4 addresses gives two rows, and one with only IPv6 gives none.
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      rows.push_back(AdapterRow{networkInterface.name(), facts.Name, entry.ip().toString(),
                                entry.netmask().toString(), MacOf(facts.HardwareAddress)});
    }
  }
  return rows;
}

int RunAdapters(const AdaptersOptions& options) {
  const std::vector<AdapterRow> rows = HostAdapterRows();
  // A script asked for the list: an empty list is an answer, as `ip -j address` gives it.
  if (options.json) {
    QJsonArray array;
    for (const AdapterRow& row : rows) array.append(JsonOf(row));
    PrintLine(IndentedJson(array));
    return kExitDone;
  }
  if (rows.empty()) {
    PrintErrorLine(QStringLiteral(
        "ledcardctl: network error: this host has no network adapter with an IPv4 address "
        "other than loopback; connect or configure one, or try the emulator on a loopback "
        "address with --local and --target"));
    return kExitNetworkError;
  }
  PrintLine(QStringLiteral("name\tdescription\taddress\tmask\tmac"));
  for (const AdapterRow& row : rows) {
    PrintLine(
        QStringList{Printable(row.name), Printable(row.description), row.address, row.mask, row.mac}
            .join(QLatin1Char('\t')));
  }
  return kExitDone;
}

}  // namespace ledcard::ctl
