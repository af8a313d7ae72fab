#include "app/program_windows.h"

#include "ui/adapter_choice_dialog.h"
#include "ui/assign_ip_dialog.h"
#include "ui/main_window.h"

namespace ledcard::app {

ProgramWindows::ProgramWindows(ui::MainWindowEnvironment environment,
                               ui::CardSessionEnvironment network)
    : mainWindow_(std::make_unique<ui::TForm1>(std::move(environment))),
      adapterDialog_(new ui::TfrmMulNetCardChoice(mainWindow_.get())),
      assignIpDialog_(new ui::TformAssignIP(mainWindow_.get())),
      session_(std::make_unique<ui::CardSession>(*mainWindow_, std::move(network))) {
  mainWindow_->setAdapterChoiceDialog(adapterDialog_);
  mainWindow_->setAssignIpDialog(assignIpDialog_);
  mainWindow_->setCardLink(session_.get());
}

ProgramWindows::~ProgramWindows() {
  // The main window's destruction writes the settings; the session must not be called then.
  mainWindow_->setCardLink(nullptr);
  session_.reset();
  mainWindow_.reset();
}

}  // namespace ledcard::app
