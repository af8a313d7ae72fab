// ledcard-sim: one LED display controller card or a fleet of them on real UDP, for the
// configuration tool, the command-line client and the end-to-end tests.
#include <QCoreApplication>
#include <QFile>
#include <cstdio>
#include <memory>

#include "card_addresses.h"
#include "card_fleet.h"
#include "common/shutdown_signals.h"
#include "sim_options.h"
#include "sim_server.h"
#include "socket_limit.h"
#include "state_saver.h"

namespace {

constexpr int kExitError = 2;

void Print(std::FILE* stream, const QString& text) {
  const QByteArray bytes = text.toUtf8() + '\n';
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fflush(stream);
}

int Fail(const QString& message) {
  Print(stderr, QStringLiteral("ledcard-sim: ") + message);
  return kExitError;
}

ledcard::sim::FleetOrError Cards(const ledcard::sim::SimOptions& options) {
  using namespace ledcard::sim;
  if (!options.statePath.isEmpty() && QFile::exists(options.statePath)) {
    return LoadFleet(options.statePath);
  }
  const FirstAddress first = ChooseFirstAddress(options.bind, options.firstIp);
  FleetLayout layout;
  layout.cards = options.cards;
  layout.versions = options.versions;
  layout.model = options.model.toStdString();
  layout.firstIp = first.Ip;
  layout.mask = first.Mask;
  if (options.firstMac) layout.firstMac = *options.firstMac;
  return MakeFleet(layout);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  using namespace ledcard::sim;

  const ParsedOptions parsed = ParseSimOptions(QCoreApplication::arguments());
  for (const QString& warning : parsed.warnings)
    Print(stderr, QStringLiteral("ledcard-sim: warning: ") + warning);
  if (!parsed.help.isEmpty() || !parsed.version.isEmpty()) {
    Print(stdout, parsed.help.isEmpty() ? parsed.version : parsed.help);
    return 0;
  }
  if (!parsed.options) return Fail(parsed.error);
  const SimOptions& options = *parsed.options;

  FleetOrError fleet = Cards(options);
  if (!fleet.error.isEmpty()) return Fail(fleet.error);

  // A fleet bound to one address has a socket per card.
  RaiseOpenFileLimit();
  SimServer server(options, std::move(fleet.cards));
  if (auto error = server.Start()) return Fail(*error);

  std::unique_ptr<StateSaver> saver;
  if (!options.statePath.isEmpty()) {
    saver = std::make_unique<StateSaver>(options.statePath, server.cards(),
                                         [](const QString& message) { Fail(message); });
    QObject::connect(&server, &SimServer::writeStored, saver.get(), &StateSaver::CardsChanged);
  }

  ledcard::tools::ShutdownSignals signals;
  if (auto error = signals.Install()) return Fail(*error);
  QObject::connect(&signals, &ledcard::tools::ShutdownSignals::shutdownRequested, &app, [&](int) {
    Print(stdout, server.SummaryText());
    if (saver) {
      if (auto error = saver->SaveNow()) {
        Fail(*error);
        QCoreApplication::exit(kExitError);
        return;
      }
    }
    QCoreApplication::exit(0);
  });

  Print(stdout, server.ListeningText());
  return QCoreApplication::exec();
}
