#pragma once
// On Windows the window program has no console of its own. What it answers on the command line
// (--version) goes where the caller looks: to a file or pipe it was redirected to, or else to
// the console of the cmd.exe or PowerShell that started it. Elsewhere nothing changes.

namespace ledcard::app {

void WriteToTheCallersConsole();

}  // namespace ledcard::app
