// ledcard-config: finds LED display controller cards on the local network and edits their
// parameters. One copy runs at a time.
#include <QApplication>

#include "app/app_log.h"
#include "app/command_line.h"
#include "app/parent_console.h"
#include "app/program_entry.h"
#include "app/program_environment.h"
#include "app/program_windows.h"
#include "app/single_instance.h"
#include "app/startup_warm_up.h"
#include "common/shutdown_signals.h"
#include "ui/drop_down_list.h"
#include "ui/local_address_choice.h"
#include "ui/main_window.h"

namespace {

// SIGINT and SIGTERM (the end of a desktop session, a service manager, a test) close the main
// window as its Exit menu does, so that the settings are written and the program exits 0; the
// quit after it also ends a modal dialog's loop, which would keep the window from closing.
int RunEventLoop(ledcard::app::ProgramWindows& windows) {
  QObject::connect(&windows.addressChoice(), &ledcard::ui::LocalAddressChoice::endpointBound,
                   [](const QString& address, bool bound) {
                     qCDebug(lcLedcardApp).noquote()
                         << (bound ? "endpoint bound to" : "endpoint not bound to")
                         << (address.isEmpty() ? QStringLiteral("all addresses") : address);
                   });
#ifdef Q_OS_UNIX
  ledcard::tools::ShutdownSignals signals;
  if (const ledcard::Status installed = signals.Install(); !installed) {
    qCWarning(lcLedcardApp).noquote() << QString::fromStdString(installed.error().message);
  }
  QObject::connect(&signals, &ledcard::tools::ShutdownSignals::shutdownRequested,
                   &windows.mainWindow(), [&windows](int signalNumber) {
                     qCDebug(lcLedcardApp) << "closing on signal" << signalNumber;
                     windows.mainWindow().close();
                     QApplication::quit();
                   });
#endif
  qCDebug(lcLedcardApp) << "main window shown";
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  // Answered before any window or display connection exists, so that --help and --version
  // work on a machine without a screen (a package check, a script).
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments.append(QString::fromLocal8Bit(argv[i]));
  const ledcard::app::CommandLineAnswer answer = ledcard::app::ReadCommandLine(arguments);
  if (answer.exitCode.has_value()) {
    // A window program on Windows has no console of its own: the caller's takes the answer.
    ledcard::app::WriteToTheCallersConsole();
    const bool printed = ledcard::app::PrintAnswer(answer);
    return printed || *answer.exitCode != 0 ? *answer.exitCode : 1;
  }
  ledcard::app::StartupWarmUp warmUp;
  QApplication application(argc, argv);
  warmUp.ListFonts();
  ledcard::ui::UseListPopupStyle();
  // Names the user's configuration folder (~/.config/ledcard), where the settings live unless a
  // copy of them stands beside the program.
  QApplication::setApplicationName(QStringLiteral("ledcard"));
  QApplication::setApplicationVersion(QStringLiteral(LEDCARD_VERSION));
  // Matches the window to its .desktop file (and so to its icon) under Wayland; the AppStream
  // metadata carries the same id.
  QGuiApplication::setDesktopFileName(QStringLiteral(LEDCARD_APP_ID));

  ledcard::app::SingleInstanceGuard guard;
  const int exitCode =
      ledcard::app::RunProgram(guard, ledcard::app::ProgramEnvironment(),
                               ledcard::app::ProgramNetworkEnvironment(), RunEventLoop);
  // The windows are gone and the settings written.
  warmUp.FinishBeforeExit(exitCode);
  return exitCode;
}
