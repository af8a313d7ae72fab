// ledcardctl: search, read, write and confirm LED display controller cards from a terminal.
#include <QCoreApplication>
#include <QTimer>
#include <memory>

#include "adapters_command.h"
#include "block_edits.h"
#include "command_line.h"
#include "command_run.h"
#include "exit_status.h"
#include "get_command.h"
#include "local_binding.h"
#include "net/adapters.h"
#include "search_command.h"
#include "set_command.h"
#include "text_output.h"

using namespace ledcard::ctl;

namespace {

// A command ready to run, or the exit status of the usage error that stopped it.
struct Prepared {
  std::unique_ptr<CommandRun> command;
  int status = kExitDone;
};

Prepared Refused(const ledcard::Error& error) {
  PrintErrorLine(QStringLiteral("ledcardctl: ") + QString::fromStdString(error.message));
  return {nullptr, kExitRefused};
}

ledcard::Result<QString> LocalAddress(const GlobalOptions& global) {
  if (!global.localAddress.isEmpty()) return global.localAddress;
  return ChooseLocalAddress({}, ledcard::net::EnumerateAdapters().Records);
}

// Everything that can be refused is refused here, before the endpoint is bound.
Prepared Prepare(const CommandLine& line) {
  const GlobalOptions& global = line.global;
  switch (line.command) {
    case Command::None:
      break;
    case Command::Adapters:
      return {nullptr, RunAdapters(line.adapters)};
    case Command::Search: {
      const auto local = LocalAddress(global);
      if (!local) return Refused(local.error());
      return {std::make_unique<SearchCommand>(global, *local, line.search)};
    }
    case Command::Get: {
      const auto local = LocalAddress(global);
      if (!local) return Refused(local.error());
      return {std::make_unique<GetCommand>(global, *local, line.get)};
    }
    case Command::Set:
    case Command::Apply: {
      const auto edits = LoadEdits(line.set);
      if (!edits) return Refused(edits.error());
      const auto local = LocalAddress(global);
      if (!local) return Refused(local.error());
      return {std::make_unique<SetCommand>(global, *local, line.set, *edits)};
    }
  }
  return {nullptr, kExitRefused};
}

int Run(const CommandLine& line) {
  if (!line.helpText.isEmpty()) {
    PrintLine(line.helpText.endsWith(QLatin1Char('\n')) ? line.helpText.chopped(1) : line.helpText);
    return kExitDone;
  }
  if (line.version) {
    PrintLine(VersionText());
    return kExitDone;
  }
  Prepared prepared = Prepare(line);
  if (!prepared.command) return prepared.status;
  // Started from the running loop, so that a command may end it at once.
  QTimer::singleShot(0, prepared.command.get(), &CommandRun::Start);
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  EnlargeStandardOutputBuffer();
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ledcardctl"));
  QCoreApplication::setApplicationVersion(QStringLiteral(LEDCARD_VERSION));

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  const ledcard::Result<CommandLine> parsed = ParseCommandLine(arguments);
  int status = parsed ? Run(*parsed) : Refused(parsed.error()).status;
  // A script must not take lost output for success.
  if (const ledcard::Status finished = FinishStandardOutput(); !finished) {
    PrintErrorLine(QStringLiteral("ledcardctl: ") +
                   QString::fromStdString(finished.error().message));
    status = WorseExitStatus(status, kExitNotConfirmed);
  }
  return status;
}
