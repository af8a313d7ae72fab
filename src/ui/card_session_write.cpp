// The write: the request, the wait (tDelay), up to three confirming reads (tMody) and the
// verdict. The rules are WriteConfirmation's; this file only turns its answers into timers,
// buttons, the list row and messages.
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"
#include "ui/card_session.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::ui {

void CardSession::SetWriteButtonsEnabled(bool enabled) {
  const DevicePane& devices = form_.devices();
  devices.btSModm->setEnabled(enabled);
  devices.btSend->setEnabled(enabled);
  devices.btRefresh->setEnabled(enabled);
  if (enabled) {
    devices.lvModList->unsetCursor();
  } else {
    devices.lvModList->setCursor(Qt::WaitCursor);
  }
}

void CardSession::SubmitWrite(const protocol::ParameterSet& values) {
  MainWindowState& state = form_.state();
  const Result<Bytes> request =
      protocol::BuildWriteRequest(values, state.UseMacAddressing, state.SelectedDeviceMAC);
  if (!request) {
    ShowMessage(&form_, QString::fromStdString(request.error().message));
    return;
  }
  state.WriteAcknowledged = false;
  state.ConfirmQueryCount = 0;
  if (!Send(ReadOrWriteDestination(), *request)) return;

  const int waitMs = confirmation_.WriteSent(values, values.ServerByDomain);
  MirrorConfirmationState();
  form_.tDelay()->setInterval(waitMs);
  form_.tDelay()->start();
  SetWriteButtonsEnabled(false);
}

void CardSession::WriteWaitTimer() {
  form_.tDelay()->stop();
  SetWriteButtonsEnabled(true);
  confirmation_.DelayElapsed();
  MirrorConfirmationState();

  // A card whose IP the write changed answers at its new address from now on. The address is
  // the one written, not what the editor shows now: a reply during the wait rewrites the
  // editor with the card's old values.
  MainWindowState& state = form_.state();
  if (const std::optional<Ipv4> written = confirmation_.expectedCardIp()) {
    DeviceListModel* rows = form_.devices().model;
    const std::string selected = state.SelectedDeviceIP.toStdString();
    for (int row = 0; row < rows->rowCount(); ++row) {
      if (rows->rows()[static_cast<std::size_t>(row)].Ip != selected) continue;
      const std::string newIp = DottedText(*written);
      rows->setIp(row, newIp);
      state.SelectedDeviceIP = QString::fromStdString(newIp);
      break;
    }
  }
  QueryParameters();
  form_.tMody()->start();
}

void CardSession::ConfirmTimer() {
  const protocol::WriteConfirmation::TickAction action = confirmation_.Tick();
  MirrorConfirmationState();
  switch (action) {
    case protocol::WriteConfirmation::TickAction::Query:
      QueryParameters();
      break;
    case protocol::WriteConfirmation::TickAction::Failed:
      // The box is modal and keeps the loop running: the timer must be stopped before it.
      form_.tMody()->stop();
      ShowMessage(&form_, form_.GetLgText(11, "item_update_failed"));
      break;
    case protocol::WriteConfirmation::TickAction::None:
      form_.tMody()->stop();
      break;
  }
}

void CardSession::ParameterReplyShown(const protocol::ParameterReply& reply) {
  switch (confirmation_.ReplyReceived(reply)) {
    case protocol::WriteConfirmation::ReplyOutcome::NotCompared:
      break;
    case protocol::WriteConfirmation::ReplyOutcome::Mismatch:
      MirrorConfirmationState();
      break;
    case protocol::WriteConfirmation::ReplyOutcome::Confirmed:
      form_.tMody()->stop();
      MirrorConfirmationState();
      ShowMessage(&form_, form_.GetLgText(11, "item_update_success"));
      break;
  }
}

}  // namespace ledcard::ui
