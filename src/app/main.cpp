// ledcard-config: finds LED display controller cards on the local network and edits their
// parameters. One copy runs at a time.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "app/parent_console.h"
#include "app/program_entry.h"
#include "app/program_environment.h"
#include "app/program_windows.h"
#include "app/single_instance.h"
#include "app/startup_warm_up.h"
#include "ui/drop_down_list.h"

int main(int argc, char** argv) {
  // The one option: answered before any window or display connection exists, so that it
  // works on a machine without a screen (a package check, a script).
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    ledcard::app::WriteToTheCallersConsole();
    const bool written = std::printf("ledcard-config %s\n", LEDCARD_VERSION) > 0;
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }
  ledcard::app::StartupWarmUp warmUp;
  QApplication application(argc, argv);
  const ledcard::app::ApplicationWarmUp afterTheApplication(warmUp);
  ledcard::ui::UseListPopupStyle();
  // Names the user's configuration folder (~/.config/ledcard) used when the program's own
  // folder cannot hold the settings file.
  QApplication::setApplicationName(QStringLiteral("ledcard"));
  QApplication::setApplicationVersion(QStringLiteral(LEDCARD_VERSION));
  // Matches the window to its .desktop file (and so to its icon) under Wayland.
  QGuiApplication::setDesktopFileName(QStringLiteral("ledcard-config"));

  ledcard::app::SingleInstanceGuard guard;
  return ledcard::app::RunProgram(guard, ledcard::app::ProgramEnvironment(),
                                  ledcard::app::ProgramNetworkEnvironment(),
                                  [](ledcard::app::ProgramWindows&) { return QApplication::exec(); });
}
