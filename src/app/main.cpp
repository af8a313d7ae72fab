// ledcard-config: finds LED display controller cards on the local network and edits their
// parameters. One copy runs at a time.
#include <QApplication>

#include "app/program_entry.h"
#include "app/program_environment.h"
#include "app/program_windows.h"
#include "app/single_instance.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  // Names the user's configuration folder (~/.config/ledcard) used when the program's own
  // folder cannot hold the settings file.
  QApplication::setApplicationName(QStringLiteral("ledcard"));
  QApplication::setApplicationVersion(QStringLiteral("3.70"));

  ledcard::app::SingleInstanceGuard guard;
  return ledcard::app::RunProgram(guard, ledcard::app::ProgramEnvironment(),
                                  ledcard::app::ProgramNetworkEnvironment(),
                                  [](ledcard::app::ProgramWindows&) { return QApplication::exec(); });
}
