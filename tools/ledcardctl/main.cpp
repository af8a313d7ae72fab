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
#include "help_text.h"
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

Prepared UsageError(const QString& message) {
  PrintErrorLine(QStringLiteral("ledcardctl: ") + message);
  PrintErrorLine(QStringLiteral("Run \"ledcardctl --help\" for the commands and options."));
  return {nullptr, kExitRefused};
}

Parsed<QString> LocalAddress(const GlobalOptions& global) {
  if (!global.localAddress.isEmpty()) return {global.localAddress, {}};
  return ChooseLocalAddress({}, ledcard::net::EnumerateAdapters().Records);
}

// Everything that can be refused is refused here, before the endpoint is bound.
Prepared Prepare(const CommandLine& line) {
  const GlobalOptions& global = line.global;
  switch (line.command) {
    case Command::None:
      return UsageError(
          QStringLiteral("no command given; the commands are adapters, search, get and set"));
    case Command::Adapters: {
      if (const QString error = CheckAdaptersOptions(line.commandArguments); !error.isEmpty()) {
        return UsageError(error);
      }
      return {nullptr, RunAdapters()};
    }
    case Command::Search: {
      const auto options = ParseSearchOptions(line.commandArguments);
      if (!options) return UsageError(options.error);
      const auto local = LocalAddress(global);
      if (!local) return UsageError(local.error);
      return {std::make_unique<SearchCommand>(global, *local.value, *options.value)};
    }
    case Command::Get: {
      const auto options = ParseGetOptions(line.commandArguments);
      if (!options) return UsageError(options.error);
      const auto local = LocalAddress(global);
      if (!local) return UsageError(local.error);
      return {std::make_unique<GetCommand>(global, *local.value, *options.value)};
    }
    case Command::Set: {
      const auto options = ParseSetOptions(line.commandArguments);
      if (!options) return UsageError(options.error);
      const auto edits = LoadEdits(*options.value);
      if (!edits) return UsageError(edits.error);
      const auto local = LocalAddress(global);
      if (!local) return UsageError(local.error);
      return {std::make_unique<SetCommand>(global, *local.value, *options.value, *edits.value)};
    }
  }
  return {nullptr, kExitRefused};
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("ledcardctl"));

  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  const Parsed<CommandLine> parsed = ParseCommandLine(arguments);
  if (!parsed) return UsageError(parsed.error).status;
  const CommandLine& line = *parsed.value;
  if (line.help) {
    // The help texts end with a line break of their own.
    const QString text = line.command == Command::None ? ProgramHelp() : CommandHelp(line.command);
    PrintLine(text.endsWith(QLatin1Char('\n')) ? text.chopped(1) : text);
    return kExitDone;
  }

  Prepared prepared = Prepare(line);
  if (!prepared.command) return prepared.status;
  // Started from the running loop, so that a command may end it at once.
  QTimer::singleShot(0, prepared.command.get(), &CommandRun::start);
  return QCoreApplication::exec();
}
