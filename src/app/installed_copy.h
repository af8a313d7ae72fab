#pragma once
// A copy of the program that the Windows installer put in place. Its folder (Program Files)
// is the system's, not the operator's: its settings live in each user's own folder, even when
// the folder happens to take files (under Wine, or for a program run as administrator once,
// whose SysCfg.ini there would refuse every later save without those rights). The installer
// leaves a short note beside the programs that says so; a copy unpacked from the zip has none.
#include <QString>

namespace ledcard::app {

inline constexpr char kInstalledCopyNote[] = "installed.txt";

bool IsInstalledCopy(const QString& executableFolder);

}  // namespace ledcard::app
