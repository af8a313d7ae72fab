#pragma once
// Where SysCfg.ini lives: beside the executable when that folder already holds it or can be
// written; otherwise (a program installed in a system folder) in the user's configuration
// folder, so that saving at exit works without rights to the program's folder. A copy the
// Windows installer put in place always keeps it in the user's folder (installed_copy.h).
#include <QString>

namespace ledcard::app {

// `userConfigFolder` is the folder for this program's settings, such as ~/.config/ledcard.
QString SettingsFilePath(const QString& executableFolder, const QString& userConfigFolder);

// The path for this run: the executable's folder and the user's configuration folder.
QString SettingsFilePathForThisProgram();

}  // namespace ledcard::app
