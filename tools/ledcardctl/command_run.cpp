/*
 * Ends the application's event loop with a command's exit status.
 */
#include "command_run.h"

#include <QCoreApplication>

namespace ledcard::ctl {

void CommandRun::Finish(int status) { QCoreApplication::exit(status); }

}  // namespace ledcard::ctl
