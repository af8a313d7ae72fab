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

// Prints and hands back the exit status, so main can report and leave in one statement. It does
// not end the process: the saver's callback uses it for the message alone.
int Fail(const QString& message) {
  Print(stderr, QStringLiteral("ledcard-sim: ") + message);
  return kExitError;
}

int Fail(const ledcard::Error& error) { return Fail(QString::fromStdString(error.message)); }

ledcard::Result<std::vector<ledcard::sim::EmulatedCard>> Cards(
    const ledcard::sim::SimOptions& options) {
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

  const QStringList arguments = QCoreApplication::arguments();
  for (const QString& warning : OldOptionWarnings(arguments))
    Print(stderr, QStringLiteral("ledcard-sim: warning: ") + warning);
  const ledcard::Result<SimCommandLine> parsed = ParseSimOptions(arguments);
  if (!parsed) return Fail(parsed.error());
  if (parsed->ask != SimAsk::Run) {
    Print(stdout, parsed->text);
    return 0;
  }
  const SimOptions& options = parsed->options;

  ledcard::Result<std::vector<EmulatedCard>> fleet = Cards(options);
  if (!fleet) return Fail(fleet.error());

  // A fleet bound to one address has a socket per card.
  RaiseOpenFileLimit();
  SimServer server(options, std::move(fleet).value());
  if (const ledcard::Status started = server.Start(); !started) return Fail(started.error());

  std::unique_ptr<StateSaver> saver;
  if (!options.statePath.isEmpty()) {
    saver = std::make_unique<StateSaver>(options.statePath, server.cards(),
                                         [](const QString& message) { Fail(message); });
    QObject::connect(&server, &SimServer::writeStored, saver.get(), &StateSaver::CardsChanged);
  }

  ledcard::tools::ShutdownSignals signals;
  if (const ledcard::Status installed = signals.Install(); !installed) {
    return Fail(installed.error());
  }
  QObject::connect(&signals, &ledcard::tools::ShutdownSignals::shutdownRequested, &app, [&](int) {
    Print(stdout, server.SummaryText());
    if (saver) {
      if (const ledcard::Status saved = saver->SaveNow(); !saved) {
        Fail(saved.error());
        QCoreApplication::exit(kExitError);
        return;
      }
    }
    QCoreApplication::exit(0);
  });

  Print(stdout, server.ListeningText());
  return QCoreApplication::exec();
}
