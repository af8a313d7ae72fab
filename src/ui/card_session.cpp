/*
 * Carries the session's requests to the endpoint. The search, the reads and the write all go out
 * through Send; QueryParameters serves both the operator's read and the confirming reads after a
 * write.
 */
#include "ui/card_session.h"

#include <QTimer>

#include "net/net_log.h"
#include "net/udp_endpoint.h"
#include "protocol/frames.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/search_window.h"

namespace ledcard::ui {

CardSession::CardSession(TForm1& form, CardSessionEnvironment environment, QObject* parent)
    : QObject(parent), form_(form), environment_(std::move(environment)) {}

// The connected lambda uses this session's members, so it is cut off before they are destroyed;
// QObject's own disconnecting comes only after that.
CardSession::~CardSession() { QObject::disconnect(adapterDialogClosed_); }

bool CardSession::Send(const protocol::Destination& destination, const Bytes& datagram) {
  const QByteArray bytes(reinterpret_cast<const char*>(datagram.data()),
                         static_cast<qsizetype>(datagram.size()));
  const std::optional<QString> failure = form_.UDPBSer()->send(destination, bytes);
  if (!failure) return true;
  qCDebug(lcLedcardNet) << "send failed:" << *failure;
  // Stopped before the box, whose event loop would otherwise let the timer fire and send again.
  form_.tSendSpan()->stop();
  ShowMessage(&form_, form_.GetLgText(11, "item_search_device_failed"));
  return false;
}

protocol::Destination CardSession::ReadOrWriteDestination() const {
  const MainWindowState& state = form_.state();
  return protocol::DestinationFor(protocol::RequestKind::ReadOrWrite, state.UseMacAddressing,
                                  state.TargetIP.toStdString(),
                                  state.SelectedDeviceIP.toStdString());
}

void CardSession::QueryParameters() {
  const MainWindowState& state = form_.state();
  // The request by IP names no card, so the destination alone selects it.
  const Bytes request = state.UseMacAddressing ? protocol::ReadRequestByMac(state.SelectedDeviceMAC)
                                               : protocol::ReadRequestByIp();
  Send(ReadOrWriteDestination(), request);
}

// confirmation_ owns these values and the form holds copies, which go stale unless this follows a
// step that changes them.
void CardSession::MirrorConfirmationState() {
  form_.state().WriteAcknowledged = confirmation_.acknowledged();
  form_.state().ConfirmQueryCount = confirmation_.confirmQueryCount();
}

}  // namespace ledcard::ui
