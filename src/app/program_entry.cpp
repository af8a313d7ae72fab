#include "app/program_entry.h"

#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "net/adapter_choice_dialog.h"
#include "ui/assign_ip_dialog.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::app {

int RunProgram(SingleInstanceGuard& guard, ui::MainWindowEnvironment environment,
               const EventLoop& eventLoop) {
  // The windows that live for the whole run, the main window first.
  ui::TForm1 mainWindow(std::move(environment));
  net::TfrmMulNetCardChoice adapterDialog(&mainWindow);
  ui::TformAssignIP assignIpDialog(&mainWindow);
  mainWindow.setAssignIpDialog(&assignIpDialog);
  mainWindow.setAdapterChoiceDialog(&adapterDialog);

  if (!guard.TryTake()) {
    // The same words in every language: no language has been chosen yet.
    ui::ShowMessage(nullptr, i18n::FromUtf8(i18n::kSecondInstanceMessage));
    return 0;
  }
  mainWindow.show();
  return eventLoop(mainWindow);
}

}  // namespace ledcard::app
