// What the window draws of the conversation: the rows of a running search, the selected card's
// replies in the panel, the buttons and cursor while a write waits, the list row of a card the
// write moved, and the operator's messages.
#include <QPushButton>
#include <QTableView>

#include "common/qt_bytes.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/search_window.h"
#include "ui/status_texts.h"

namespace ledcard::ui {

using link::CardConversation;

void TForm1::ListenToConversation() {
  connect(&conversation_, &CardConversation::cardFound, this,
          [this](const protocol::NewDevice& device) {
            if (state_.OpenSearchWindow != nullptr) state_.OpenSearchWindow->AddRow(device.row());
          });
  connect(&conversation_, &CardConversation::parameterReplyReceived, this,
          &TForm1::ShowParameterReply);
  // While several cards are written, the run holds the buttons and tells each card's verdict
  // in its row.
  connect(&conversation_, &CardConversation::writeSent, this, [this] {
    if (!RunsSeveralCards()) SetWriteButtonsEnabled(false);
  });
  connect(&conversation_, &CardConversation::writeWaitOver, this,
          [this](const QString& oldIp, const QString& newIp) {
            if (!RunsSeveralCards()) SetWriteButtonsEnabled(true);
            RelabelRow(oldIp, newIp);
          });
  // The timers have been stopped before these are reported: a message box keeps the event
  // loop running.
  const auto verdict = [this](const link::WriteVerdict& v) {
    if (!RunsSeveralCards()) ShowMessage(this, VerdictMessage(languages_, v));
  };
  connect(&conversation_, &CardConversation::writeConfirmed, this, verdict);
  connect(&conversation_, &CardConversation::writeNotConfirmed, this, verdict);
  connect(&conversation_, &CardConversation::sendFailed, this, &TForm1::SendFailed);
}

void TForm1::SendFailed(CardConversation::Request request) {
  ShowMessage(this, GetLgText(11, "item_search_device_failed"));
  // A search whose request cannot go out ends; its rows so far reach the main list.
  if (request == CardConversation::Request::Search && state_.OpenSearchWindow != nullptr) {
    state_.OpenSearchWindow->close();
  }
}

void TForm1::SetWriteButtonsEnabled(bool enabled) {
  devices_.btSModm->setEnabled(enabled);
  devices_.btSend->setEnabled(enabled);
  devices_.btRefresh->setEnabled(enabled);
  if (enabled) {
    devices_.lvModList->unsetCursor();
  } else {
    devices_.lvModList->setCursor(Qt::WaitCursor);
  }
}

void TForm1::RelabelRow(const QString& oldIp, const QString& newIp) {
  if (oldIp == newIp) return;
  const int row = devices_.model->rowWithIp(oldIp.toStdString());
  if (row >= 0) devices_.model->setIp(row, newIp.toStdString());
}

}  // namespace ledcard::ui
