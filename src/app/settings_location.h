#pragma once
// Where SysCfg.ini lives. On Windows beside the executable when that folder already holds it or
// can be written, otherwise in the user's folder; a copy the Windows installer put in place
// always keeps it in the user's folder (installed_copy.h). Elsewhere in the user's
// configuration folder (~/.config/ledcard), unless a SysCfg.ini the user can write already
// stands beside the executable (a portable copy unpacked into a folder of its own); no file is
// ever made in the executable's folder there, which for an installed program is a system
// folder like /usr/bin.
#include <QString>

namespace ledcard::app {

enum class SettingsRule {
  kBesideTheProgramFirst,  // Windows: beside the .exe whenever it can be
  kUserFolderFirst,        // Linux: the user's folder unless a portable copy is beside it
};

// The rule of the platform this program was built for.
SettingsRule SettingsRuleOfThisPlatform();

// `userConfigFolder` is the folder for this program's settings, such as ~/.config/ledcard.
QString SettingsFilePath(SettingsRule rule, const QString& executableFolder,
                         const QString& userConfigFolder);

// The path for this run: the executable's folder and the user's configuration folder.
QString SettingsFilePathForThisProgram();

}  // namespace ledcard::app
