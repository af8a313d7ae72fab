#pragma once
// The machine's own services for the main window: the settings file's place, the host's
// address, the user's language, the screen's scale.
#include "ui/card_session.h"
#include "ui/main_window_environment.h"

namespace ledcard::app {

ui::MainWindowEnvironment ProgramEnvironment();
// The host's interfaces, its name lookup, a blocking sleep.
ui::CardSessionEnvironment ProgramNetworkEnvironment();

}  // namespace ledcard::app
