#include "command_run.h"

#include <QCoreApplication>

namespace ledcard::ctl {

void CommandRun::finish(int status) { QCoreApplication::exit(status); }

}  // namespace ledcard::ctl
