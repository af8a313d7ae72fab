#include "ui/local_address_choice.h"

#include <utility>

#include "common/qt_bytes.h"
#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "link/card_conversation.h"
#include "net/ipv4_address.h"
#include "net/local_address.h"
#include "net/net_log.h"
#include "net/udp_endpoint.h"
#include "ui/adapter_choice_dialog.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::ui {

LocalAddressChoice::LocalAddressChoice(TForm1& form, TfrmMulNetCardChoice& dialog,
                                       net::UdpEndpoint& endpoint, NetworkEnvironment environment,
                                       QObject* parent)
    : QObject(parent),
      form_(form),
      dialog_(dialog),
      endpoint_(endpoint),
      environment_(std::move(environment)),
      loopbackRetry_(this),
      rebind_(this) {
  loopbackRetry_.setObjectName(QStringLiteral("tLoopbackRetry"));
  loopbackRetry_.setSingleShot(true);
  loopbackRetry_.setInterval(environment_.loopbackRetryWaitMs);
  rebind_.setObjectName(QStringLiteral("tRebind"));
  rebind_.setSingleShot(true);
  rebind_.setInterval(environment_.rebindPauseMs);
  connect(&loopbackRetry_, &QTimer::timeout, this, &LocalAddressChoice::loopbackRetryTimer);
  connect(&rebind_, &QTimer::timeout, this, &LocalAddressChoice::rebindTimer);
}

// Without an enumerating function the result is empty. A failure is shown and the result still
// returned, so callers go on with the records it holds.
net::AdapterEnumeration LocalAddressChoice::Enumerate() {
  net::AdapterEnumeration adapters =
      environment_.enumerateAdapters ? environment_.enumerateAdapters() : net::AdapterEnumeration{};
  // The same words in every language, as the platform's own error text is not shown.
  if (adapters.Failed) ShowMessage(&form_, FromUtf8(i18n::kAdapterEnumerationFailedMessage));
  return adapters;
}

// Returns while the dialog is still open; `then` carries the rest of the caller's work and runs
// after the choice is stored.
void LocalAddressChoice::AskForAdapter(const net::AdapterEnumeration& adapters,
                                       std::function<void()> then) {
  dialog_.setLanguage(form_.languages().Current());
  dialog_.FillAdapterList(adapters.Records, form_.state().LocalIP);
  // Drops the handler of an earlier asking, or its continuation would run beside the new one.
  QObject::disconnect(dialogClosed_);
  // The dialog refuses to close without a choice, so it finishes only with one.
  dialogClosed_ = connect(&dialog_, &QDialog::finished, this, [this, then = std::move(then)] {
    QObject::disconnect(dialogClosed_);
    form_.settings().IsShowMulNetCard = !dialog_.notShowAgain();
    form_.state().LocalIP = dialog_.ChosenAdapterIP();
    then();
  });
  dialog_.open();
}

// startupRunning_ stays set through the dialog, the retries and the pause until rebindTimer clears
// it, so a second call at any of these stages does nothing.
void LocalAddressChoice::ChooseAtStartup() {
  if (startupRunning_ || startupDone_) return;
  startupRunning_ = true;
  const net::AdapterEnumeration adapters = Enumerate();
  if (adapters.Records.size() > 1) {
    if (form_.settings().IsShowMulNetCard) {
      AskForAdapter(adapters, [this] { RetryWhileLoopback(); });
      return;
    }
    // Several addresses and the operator asked not to be asked: the stored address stays.
  } else if (environment_.lookupLocalAddress) {
    form_.state().LocalIP = environment_.lookupLocalAddress();
  }
  RetryWhileLoopback();
}

// The count starts again at zero, so each round has its full number of lookups.
void LocalAddressChoice::RetryWhileLoopback() {
  loopbackLookups_ = 0;
  loopbackRetryTimer();
}

// Also called directly, so the first new lookup comes without a wait; the timer starts only if its
// answer still calls for another. Once no more are wanted, the address is bound as it stands,
// loopback or not.
void LocalAddressChoice::loopbackRetryTimer() {
  QString& localIp = form_.state().LocalIP;
  if (environment_.lookupLocalAddress && net::LoopbackRetryWanted(localIp, loopbackLookups_)) {
    localIp = environment_.lookupLocalAddress();
    ++loopbackLookups_;
    if (net::LoopbackRetryWanted(localIp, loopbackLookups_)) {
      loopbackRetry_.start();
      return;
    }
  }
  BindEndpoint(localIp);
}

void LocalAddressChoice::ChooseAgain() {
  const net::AdapterEnumeration adapters = Enumerate();
  if (adapters.Records.size() > 1) {
    AskForAdapter(adapters, [this] { BindEndpoint(form_.state().LocalIP); });
    return;
  }
  BindEndpoint(form_.state().LocalIP);
}

// The address is kept for rebindTimer. Calling this again during the pause restarts the timer, so
// only the latest address is bound.
void LocalAddressChoice::BindEndpoint(const QString& localAddress) {
  pendingAddress_ = localAddress;
  endpoint_.CloseAndRebindTo(localAddress, environment_.localPort);
  rebind_.start();
}

void LocalAddressChoice::rebindTimer() {
  rebind_.stop();
  // A send during the pause may have opened the endpoint on the new binding already.
  const Status bound =
      endpoint_.isOpen() ? Status::Done() : endpoint_.bind(pendingAddress_, environment_.localPort);
  // A failed bind is only logged: the subnet is still set, startup still ends, and listeners see
  // the failure in the signal's second argument.
  if (!bound) {
    qCDebug(lcLedcardNet).noquote() << "endpoint stays closed:" << FromUtf8(bound.error().message);
  }
  // Address and mask are set or cleared together, so no subnet of an earlier address remains.
  const std::optional<net::LocalSubnet> subnet = net::SubnetOfLocalAddress(pendingAddress_);
  form_.conversation().setLocalSubnet(
      subnet ? std::optional<Ipv4>(ToIpv4(subnet->address)) : std::nullopt,
      subnet ? std::optional<Ipv4>(ToIpv4(subnet->mask)) : std::nullopt);
  // Startup counts as done even after a failed bind; a further attempt goes through ChooseAgain.
  if (startupRunning_) {
    startupRunning_ = false;
    startupDone_ = true;
  }
  Q_EMIT endpointBound(pendingAddress_, bound.ok());
}

}  // namespace ledcard::ui
