#include "app/program_entry.h"

#include "app/program_windows.h"
#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::app {

int RunProgram(SingleInstanceGuard& guard, ui::MainWindowEnvironment environment,
               ui::NetworkEnvironment network, const EventLoop& eventLoop) {
  ProgramWindows windows(std::move(environment), std::move(network));

  if (!guard.TryTake()) {
    // The same words in every language: no language has been chosen yet.
    ui::ShowMessage(nullptr, i18n::FromUtf8(i18n::kSecondInstanceMessage));
    return 0;
  }
  windows.mainWindow().show();
  return eventLoop(windows);
}

}  // namespace ledcard::app
