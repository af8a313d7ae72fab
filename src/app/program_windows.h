#pragma once
// The windows that live for the whole run, wired as the program runs them: the main window,
// the adapter choice dialog, the search-by-address dialog, and the session that joins the
// main window to the cards.
#include <memory>

#include "ui/card_session.h"
#include "ui/main_window_environment.h"

namespace ledcard::ui {
class TfrmMulNetCardChoice;
class TForm1;
class TformAssignIP;
}  // namespace ledcard::ui

namespace ledcard::app {

class ProgramWindows {
 public:
  // The main window first, then the two dialogs; nothing is shown yet.
  ProgramWindows(ui::MainWindowEnvironment environment, ui::CardSessionEnvironment network);
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  ui::TForm1& mainWindow() { return *mainWindow_; }
  ui::TfrmMulNetCardChoice& adapterDialog() { return *adapterDialog_; }
  ui::TformAssignIP& assignIpDialog() { return *assignIpDialog_; }
  ui::CardSession& session() { return *session_; }

 private:
  std::unique_ptr<ui::TForm1> mainWindow_;
  ui::TfrmMulNetCardChoice* adapterDialog_;  // owned by the main window
  ui::TformAssignIP* assignIpDialog_;         // owned by the main window
  std::unique_ptr<ui::CardSession> session_;
};

}  // namespace ledcard::app
