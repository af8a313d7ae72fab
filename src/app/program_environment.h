#pragma once
// The machine's own services for the program: the settings file's place, the host's address,
// the user's language, the screen's scale, the host's adapters.
#include "ui/local_address_choice.h"
#include "ui/main_window_environment.h"

namespace ledcard::app {

ui::MainWindowEnvironment ProgramEnvironment();
ui::NetworkEnvironment ProgramNetworkEnvironment();

}  // namespace ledcard::app
