#pragma once
// The program's objects that live for the whole run, wired as the program runs them: the UDP
// endpoint and the conversation over it, the main window that shows it, the adapter choice
// dialog, the search-by-address dialog, and the choice of the local address.
#include <memory>

#include "link/conversation_types.h"
#include "ui/local_address_choice.h"
#include "ui/main_window_environment.h"

namespace ledcard::link {
class CardConversation;
}

namespace ledcard::net {
class AdapterReplyListener;
class UdpEndpoint;
}  // namespace ledcard::net

namespace ledcard::ui {
class TfrmMulNetCardChoice;
class TForm1;
class TformAssignIP;
}  // namespace ledcard::ui

namespace ledcard::app {

class ProgramWindows {
 public:
  // The main window first, then the two dialogs; nothing is shown yet.
  ProgramWindows(ui::MainWindowEnvironment environment, ui::NetworkEnvironment network,
                 link::ConversationTiming timing = {});
  ~ProgramWindows();
  ProgramWindows(const ProgramWindows&) = delete;
  ProgramWindows& operator=(const ProgramWindows&) = delete;

  ui::TForm1& mainWindow() { return *mainWindow_; }
  ui::TfrmMulNetCardChoice& adapterDialog() { return *adapterDialog_; }
  ui::TformAssignIP& assignIpDialog() { return *assignIpDialog_; }
  net::UdpEndpoint& endpoint() { return *endpoint_; }
  link::CardConversation& conversation() { return *conversation_; }
  ui::LocalAddressChoice& addressChoice() { return *addressChoice_; }
  net::AdapterReplyListener& adapterListener() { return *adapterListener_; }

 private:
  std::unique_ptr<net::UdpEndpoint> endpoint_;
  std::unique_ptr<net::AdapterReplyListener> adapterListener_;
  std::unique_ptr<link::CardConversation> conversation_;
  std::unique_ptr<ui::TForm1> mainWindow_;
  ui::TfrmMulNetCardChoice* adapterDialog_;  // owned by the main window
  ui::TformAssignIP* assignIpDialog_;        // owned by the main window
  std::unique_ptr<ui::LocalAddressChoice> addressChoice_;
};

}  // namespace ledcard::app
