/*
 * Builds the run's long-lived objects, connects them, and takes them down in a fixed order. The
 * main window gets the conversation, which talks through the endpoint; the two dialogs are
 * children of the window.
 */
#include "app/program_windows.h"

#include "link/card_conversation.h"
#include "net/adapter_reply_listener.h"
#include "net/udp_endpoint.h"
#include "ui/adapter_choice_dialog.h"
#include "ui/assign_ip_dialog.h"
#include "ui/main_window.h"

namespace ledcard::app {

// Members are initialised in the order the header declares them. The listener therefore reads
// `network` before addressChoice_ receives it by std::move; declaring addressChoice_ earlier would
// break that.
ProgramWindows::ProgramWindows(ui::MainWindowEnvironment environment,
                               ui::NetworkEnvironment network, link::ConversationTiming timing)
    : endpoint_(std::make_unique<net::UdpEndpoint>()),
      adapterListener_(std::make_unique<net::AdapterReplyListener>(network.enumerateAdapters,
                                                                   network.localPort)),
      conversation_(std::make_unique<link::CardConversation>(*endpoint_, timing)),
      mainWindow_(std::make_unique<ui::TForm1>(std::move(environment), *conversation_)),
      adapterDialog_(new ui::TfrmMulNetCardChoice(mainWindow_.get())),
      assignIpDialog_(new ui::TformAssignIP(mainWindow_.get())),
      addressChoice_(std::make_unique<ui::LocalAddressChoice>(*mainWindow_, *adapterDialog_,
                                                              *endpoint_, std::move(network))) {
  endpoint_->setObjectName(QStringLiteral("UDPBSer"));
  mainWindow_->setAssignIpDialog(assignIpDialog_);
  mainWindow_->setLocalAddressChoice(addressChoice_.get());
  mainWindow_->setAdapterReplyListener(adapterListener_.get());
}

ProgramWindows::~ProgramWindows() {
  // The main window's destruction writes the settings; the address choice must not be
  // reached then.
  mainWindow_->setLocalAddressChoice(nullptr);
  mainWindow_->setAdapterReplyListener(nullptr);
  // Goes before the window, because it was given references to the window and to a dialog that the
  // window owns.
  addressChoice_.reset();
  // The window takes both dialogs with it, while the conversation, the listener and the endpoint
  // still exist.
  mainWindow_.reset();
}

}  // namespace ledcard::app
