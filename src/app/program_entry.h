#pragma once
// The program's entry after the application object exists: the guard, the windows that live
// for the whole run, the refusal of a second copy, the event loop.
#include <functional>

#include "app/single_instance.h"
#include "ui/local_address_choice.h"
#include "ui/main_window_environment.h"

namespace ledcard::app {

class ProgramWindows;

// Runs the event loop with the main window shown; returns its exit code.
using EventLoop = std::function<int(ProgramWindows& windows)>;

// `guard` is created but not yet taken. When another copy holds it, the fixed second-copy
// message is shown and 0 returned: no window is shown and the settings file is not touched.
// `network` is what the choice of the local address takes from the machine: its adapters,
// its own address.
int RunProgram(SingleInstanceGuard& guard, ui::MainWindowEnvironment environment,
               ui::NetworkEnvironment network, const EventLoop& eventLoop);

}  // namespace ledcard::app
