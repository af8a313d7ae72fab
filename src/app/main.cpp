// ledcard-config: finds LED display controller cards on the local network and edits their
// parameters. One copy runs at a time.
#include <QApplication>

#include "app/command_line.h"
#include "app/parent_console.h"
#include "app/program_entry.h"
#include "app/program_environment.h"
#include "app/program_windows.h"
#include "app/single_instance.h"
#include "app/startup_warm_up.h"
#include "ui/drop_down_list.h"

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
  const ledcard::app::ApplicationWarmUp afterTheApplication(warmUp);
  ledcard::ui::UseListPopupStyle();
  // Names the user's configuration folder (~/.config/ledcard), where the settings live unless a
  // copy of them stands beside the program.
  QApplication::setApplicationName(QStringLiteral("ledcard"));
  QApplication::setApplicationVersion(QStringLiteral(LEDCARD_VERSION));
  // Matches the window to its .desktop file (and so to its icon) under Wayland; the AppStream
  // metadata carries the same id.
  QGuiApplication::setDesktopFileName(QStringLiteral(LEDCARD_APP_ID));

  ledcard::app::SingleInstanceGuard guard;
  return ledcard::app::RunProgram(guard, ledcard::app::ProgramEnvironment(),
                                  ledcard::app::ProgramNetworkEnvironment(),
                                  [](ledcard::app::ProgramWindows&) { return QApplication::exec(); });
}
