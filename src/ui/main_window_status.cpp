// The status line as the conversation reports: the search and its count, each read and its
// answer or silence, a write's wait, its confirming reads and its verdict. Each status is kept
// as a way of wording it, so that a change of language words it again.
#include <QTimer>

#include "common/qt_bytes.h"
#include "i18n/language_state.h"
#include "net/adapter_reply_listener.h"
#include "ui/main_window.h"
#include "ui/status_line.h"
#include "ui/status_texts.h"

namespace ledcard::ui {

using i18n::LanguageState;
using link::CardConversation;

static_assert(TForm1::kStatusLineHeight == StatusLine::kDesignedHeight);

void TForm1::ShowStatus(StatusText text) {
  // Whatever the conversation reports next ends the countdown of a write's wait.
  tWaitCountdown_->stop();
  statusText_ = std::move(text);
  lbStatus_->setStatus(statusText_ ? statusText_(languages_) : QString());
}

void TForm1::ListenForStatus() {
  tWaitCountdown_ = new QTimer(this);
  tWaitCountdown_->setObjectName(QStringLiteral("tWaitCountdown"));
  tWaitCountdown_->setInterval(kWaitCountdownMs);
  connect(tWaitCountdown_, &QTimer::timeout, this, &TForm1::tWaitCountdownTimer);
  connect(&conversation_, &CardConversation::searchProgress, this, [this](int cards) {
    ShowStatus([cards](const LanguageState& l) { return SearchingText(l, cards); });
  });
  connect(&conversation_, &CardConversation::searchEnded, this, [this](int cards) {
    const std::optional<net::AdapterReplyListener::CardsHeard> hint =
        adapterListener_ != nullptr ? adapterListener_->HintAfterSearch(cards) : std::nullopt;
    if (hint) {
      const QString bound = state_.LocalIP;
      const QString other = FromUtf8(hint->adapter.IpAddress);
      const QString name = FromUtf8(hint->adapter.Description);
      const int heard = hint->cards;
      ShowStatus([bound, heard, other, name](const LanguageState& l) {
        return AdapterHintText(l, bound, heard, other, name);
      });
      return;
    }
    ShowStatus([cards](const LanguageState& l) { return SearchEndedText(l, cards); });
  });
  connect(&conversation_, &CardConversation::readSent, this, [this](const QString& address) {
    ShowStatus([address](const LanguageState& l) { return ReadingText(l, address); });
  });
  connect(&conversation_, &CardConversation::parameterReplyReceived, this,
          [this](const protocol::ParameterReply& reply) {
            // The replies to confirming reads are told by the confirmation's own statuses.
            if (conversation_.writePending()) return;
            const QString address = reply.CardIP ? FromUtf8(DottedText(*reply.CardIP))
                                                 : conversation_.state().SelectedDeviceIP;
            ShowStatus([address](const LanguageState& l) { return ReadText(l, address); });
          });
  connect(&conversation_, &CardConversation::readUnanswered, this, [this](const QString& address) {
    ShowStatus([address](const LanguageState& l) { return NoAnswerText(l, address); });
  });
  connect(&conversation_, &CardConversation::writeSent, this,
          [this](const QString& address, int waitMs) {
            if (!RunsSeveralCards()) {
              StartWaitCountdown(address, waitMs);
              return;
            }
            ShowStatus([address, waitMs](const LanguageState& l) {
              return WriteSentText(l, address, waitMs);
            });
          });
  connect(&conversation_, &CardConversation::confirmingReadSent, this, [this](int number, int of) {
    ShowStatus([number, of](const LanguageState& l) { return ConfirmingText(l, number, of); });
  });
  const auto verdict = [this](const link::WriteVerdict& v) {
    ShowStatus([v](const LanguageState& l) { return VerdictStatusText(l, v); });
  };
  connect(&conversation_, &CardConversation::writeConfirmed, this, verdict);
  connect(&conversation_, &CardConversation::writeNotConfirmed, this, verdict);
  connect(&conversation_, &CardConversation::sendFailed, this, [this] {
    ShowStatus([](const LanguageState& l) { return l.GetLgText(11, "item_search_device_failed"); });
  });
}

void TForm1::StartWaitCountdown(const QString& address, int waitMs) {
  waitAddress_ = address;
  waitSecondsLeft_ = (waitMs + kWaitCountdownMs - 1) / kWaitCountdownMs;
  ShowWaitLeft();
}

void TForm1::ShowWaitLeft() {
  const QString address = waitAddress_;
  const int seconds = waitSecondsLeft_;
  ShowStatus(
      [address, seconds](const LanguageState& l) { return WriteWaitingText(l, address, seconds); });
  tWaitCountdown_->start();
}

void TForm1::tWaitCountdownTimer() {
  // The last second is told until the confirming read says it is out.
  if (waitSecondsLeft_ <= 1) {
    tWaitCountdown_->stop();
    return;
  }
  --waitSecondsLeft_;
  ShowWaitLeft();
}

}  // namespace ledcard::ui
