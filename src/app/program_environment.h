#pragma once
// The machine's own services for the main window: the settings file's place, the host's
// address, the user's language, the screen's scale.
#include "ui/main_window_environment.h"

namespace ledcard::app {

ui::MainWindowEnvironment ProgramEnvironment();

}  // namespace ledcard::app
