#pragma once
// The texts of --help: the program's and each command's.
#include <QString>

#include "command_line.h"

namespace ledcard::ctl {

QString ProgramHelp();
QString CommandHelp(Command command);

}  // namespace ledcard::ctl
