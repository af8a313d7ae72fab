// ledcard-config: finds LED display controller cards on the local network and edits their
// parameters. One copy runs at a time.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/app_log.h"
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
  if (const std::optional<QString> failure = signals.Install()) {
    qCWarning(lcLedcardApp).noquote() << *failure;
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
  // The one option: answered before any window or display connection exists, so that it
  // works on a machine without a screen (a package check, a script).
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    const bool written = std::printf("ledcard-config %s\n", LEDCARD_VERSION) > 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }
  ledcard::app::StartupWarmUp warmUp;
  QApplication application(argc, argv);
  warmUp.ListFonts();
  ledcard::ui::UseListPopupStyle();
  // Names the user's configuration folder (~/.config/ledcard) used when the program's own
  // folder cannot hold the settings file.
  QApplication::setApplicationName(QStringLiteral("ledcard"));
  QApplication::setApplicationVersion(QStringLiteral(LEDCARD_VERSION));
  // Matches the window to its .desktop file (and so to its icon) under Wayland.
  QGuiApplication::setDesktopFileName(QStringLiteral("ledcard-config"));

  ledcard::app::SingleInstanceGuard guard;
  const int exitCode =
      ledcard::app::RunProgram(guard, ledcard::app::ProgramEnvironment(),
                               ledcard::app::ProgramNetworkEnvironment(), RunEventLoop);
  // The windows are gone and the settings written.
  warmUp.FinishBeforeExit(exitCode);
  return exitCode;
}
