// The local address the endpoint is bound to: chosen at start-up (with the adapter dialog on
// a host with several addresses), chosen again from the adapter menu, and the re-binding.
#include <utility>

#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "ui/adapter_choice_dialog.h"
#include "net/local_address.h"
#include "net/net_log.h"
#include "net/udp_endpoint.h"
#include "ui/card_session.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::ui {

namespace {

net::AdapterEnumeration Enumerate(const CardSessionEnvironment& environment, TForm1& form) {
  net::AdapterEnumeration adapters =
      environment.enumerateAdapters ? environment.enumerateAdapters() : net::AdapterEnumeration{};
  // The same words in every language, as the platform's own error text is not shown.
  if (adapters.Failed) ShowMessage(&form, i18n::FromUtf8(i18n::kAdapterEnumerationFailedMessage));
  return adapters;
}

}  // namespace

void CardSession::BindEndpoint(const QString& localAddress) {
  net::UdpEndpoint* endpoint = form_.UDPBSer();
  endpoint->close();
  if (environment_.wait) environment_.wait(kRebindPauseMs);
  if (std::optional<QString> failure = endpoint->bind(localAddress, environment_.localPort)) {
    qCDebug(lcLedcardNet) << "endpoint stays closed:" << *failure;
  }
}

void CardSession::AskForAdapter(const net::AdapterEnumeration& adapters,
                                std::function<void()> then) {
  ui::TfrmMulNetCardChoice* dialog = form_.adapterChoiceDialog();
  if (dialog == nullptr) {
    then();
    return;
  }
  dialog->setLanguage(form_.languages().Current());
  dialog->FillAdapterList(adapters.Records, form_.state().LocalIP);
  QObject::disconnect(adapterDialogClosed_);
  // The dialog refuses to close without a choice, so it finishes only with one.
  adapterDialogClosed_ =
      connect(dialog, &QDialog::finished, this, [this, dialog, then = std::move(then)] {
        QObject::disconnect(adapterDialogClosed_);
        form_.settings().IsShowMulNetCard = !dialog->notShowAgain();
        form_.state().LocalIP = dialog->ChosenAdapterIP();
        then();
      });
  dialog->open();
}

void CardSession::ChooseLocalAddressAndBind() {
  const net::AdapterEnumeration adapters = Enumerate(environment_, form_);
  if (adapters.Records.size() > 1) {
    if (form_.settings().IsShowMulNetCard) {
      AskForAdapter(adapters, [this] { FinishLocalAddress(); });
      return;
    }
    // Several addresses and the operator asked not to be asked: the stored address stays.
  } else if (environment_.lookupLocalAddress) {
    form_.state().LocalIP = environment_.lookupLocalAddress();
  }
  FinishLocalAddress();
}

void CardSession::FinishLocalAddress() {
  MainWindowState& state = form_.state();
  // A host whose network is not up yet resolves its own name to a loopback address; a short
  // wait often gives the real one.
  if (environment_.lookupLocalAddress) {
    state.LocalIP = net::RetryWhileLoopback(state.LocalIP, environment_.lookupLocalAddress,
                                            [this](int ms) {
                                              if (environment_.wait) environment_.wait(ms);
                                            });
  }
  BindEndpoint(state.LocalIP);
}

void CardSession::ChooseAdapter() {
  const net::AdapterEnumeration adapters = Enumerate(environment_, form_);
  if (adapters.Records.size() > 1) {
    AskForAdapter(adapters, [this] { BindEndpoint(form_.state().LocalIP); });
    return;
  }
  BindEndpoint(form_.state().LocalIP);
}

}  // namespace ledcard::ui
