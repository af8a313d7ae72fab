/*
 * Writes the same settings to a list of cards, one after another: each card is selected and read,
 * then written with its own identity kept, and its verdict is awaited. The conversation's signals
 * drive the sequence, and the handlers test running_ and the step of the current card, so that a
 * signal which does not fit the step is dropped. Settle records how a card ended and calls Next,
 * which takes the following card or ends the run.
 */
#include "link/multi_card_write.h"

#include "link/card_conversation.h"
#include "link/link_log.h"

namespace ledcard::link {

MultiCardWrite::MultiCardWrite(CardConversation& conversation, QObject* parent)
    : QObject(parent), conversation_(conversation) {
  connect(&conversation_, &CardConversation::parameterReplyReceived, this,
          &MultiCardWrite::ReplyShown);
  connect(&conversation_, &CardConversation::readUnanswered, this,
          &MultiCardWrite::ReadUnanswered);
  connect(&conversation_, &CardConversation::writeConfirmed, this, &MultiCardWrite::Verdict);
  connect(&conversation_, &CardConversation::writeNotConfirmed, this, &MultiCardWrite::Verdict);
  connect(&conversation_, &CardConversation::sendFailed, this, &MultiCardWrite::SendFailed);
}

void MultiCardWrite::Start(std::vector<Card> cards, const protocol::ParameterSet& settings) {
  if (running_) return;
  cards_ = std::move(cards);
  results_.assign(cards_.size(), CardResult{});
  settings_ = settings;
  // Next increments first, so -1 makes it begin with card 0. An empty list ends at once, with
  // finished emitted from within Start.
  current_ = -1;
  stopRequested_ = false;
  running_ = true;
  Next();
}

void MultiCardWrite::Stop() {
  // Takes effect in Next, so the card in progress still runs to its result.
  if (running_) stopRequested_ = true;
}

void MultiCardWrite::Next() {
  ++current_;
  if (stopRequested_ || current_ >= static_cast<int>(cards_.size())) {
    // Both are reset before the signal: handlers test running_ before they index with current_,
    // and a slot of finished may call Start again.
    current_ = -1;
    running_ = false;
    Q_EMIT finished();
    return;
  }
  results_[static_cast<std::size_t>(current_)].step = Step::Reading;
  Q_EMIT cardChanged(current_);
  const Card& card = cards_[static_cast<std::size_t>(current_)];
  conversation_.SelectDevice(card.ip, card.mac);
  // The answer, or the silence, comes back through the conversation's signals.
  conversation_.QueryParameters();
}

void MultiCardWrite::Settle(Step step) {
  CardResult& result = results_[static_cast<std::size_t>(current_)];
  // The step must be final before Next runs, since Next moves current_ on to another card.
  result.step = step;
  qCDebug(lcLedcardLink).noquote() << "several cards: card" << current_ + 1 << "of"
                                   << cards_.size() << "settled";
  Q_EMIT cardChanged(current_);
  Next();
}

void MultiCardWrite::ReplyShown(const protocol::ParameterReply& reply) {
  // Once the step has left Reading, a further reply of the same card cannot start a second write.
  if (!running_ || results_[static_cast<std::size_t>(current_)].step != Step::Reading) return;
  CardResult& result = results_[static_cast<std::size_t>(current_)];
  // The card keeps its own address: without it in the reply there is nothing safe to write.
  if (!reply.CardIP) {
    result.refusal = "the card's reply carried no card IP";
    Settle(Step::NotWritten);
    return;
  }
  // Starts from the common settings and puts the card's own values over them. The card IP is
  // required; a MAC, firmware version or internal code missing from the reply leaves the value
  // from settings_.
  protocol::ParameterSet values = settings_;
  values.CardIP = *reply.CardIP;
  if (reply.CardMac) values.CardMac = *reply.CardMac;
  if (reply.FirmwareVersion) values.FirmwareVersion = *reply.FirmwareVersion;
  if (reply.InternalCode) values.InternalCode = *reply.InternalCode;
  // Set before the write is submitted, so that signals raised from then on find the card in its
  // writing step.
  result.step = Step::Writing;
  Q_EMIT cardChanged(current_);
  // The conversation goes on with this reply once the write has gone out; a reply during
  // the wait is shown, not compared, so it cannot judge the write.
  if (const Status refused = conversation_.SubmitWrite(values); !refused) {
    result.refusal = refused.error().message;
    Settle(Step::NotWritten);
  }
}

void MultiCardWrite::ReadUnanswered() {
  if (!running_ || results_[static_cast<std::size_t>(current_)].step != Step::Reading) return;
  Settle(Step::NoAnswer);
}

void MultiCardWrite::Verdict(const WriteVerdict& verdict) {
  if (!running_ || results_[static_cast<std::size_t>(current_)].step != Step::Writing) return;
  switch (verdict.outcome) {
    case WriteVerdict::Outcome::Confirmed:
      Settle(Step::Confirmed);
      break;
    case WriteVerdict::Outcome::NotConfirmed:
      // Stored before Settle, which announces the card's result and goes straight on to the next
      // card.
      results_[static_cast<std::size_t>(current_)].differences = verdict.differences;
      Settle(Step::Differs);
      break;
    case WriteVerdict::Outcome::NoAnswer:
      Settle(Step::NoAnswer);
      break;
  }
}

void MultiCardWrite::SendFailed() {
  if (!running_) return;
  const Step step = results_[static_cast<std::size_t>(current_)].step;
  if (step != Step::Reading && step != Step::Writing) return;
  // A request that cannot go out now cannot for the next card either.
  results_[static_cast<std::size_t>(current_)].refusal = "the request could not be sent";
  // Must be set before Settle, because Settle calls Next, which would otherwise start another
  // card.
  stopRequested_ = true;
  Settle(Step::NotWritten);
}

MultiCardWrite::Summary MultiCardWrite::summary() const {
  Summary s;
  s.cards = static_cast<int>(cards_.size());
  for (const CardResult& result : results_) {
    switch (result.step) {
      case Step::Confirmed: ++s.confirmed; break;
      case Step::Differs: ++s.differ; break;
      case Step::NoAnswer: ++s.noAnswer; break;
      case Step::NotWritten: ++s.notWritten; break;
      case Step::Waiting:
      case Step::Reading:
      case Step::Writing:
        // Skips the count below, so handled covers only cards that have reached an end.
        continue;
    }
    ++s.handled;
  }
  // Of 5 cards, a stop during the third gives handled 3 and stopped true; a stop during the last
  // gives handled 5 and stopped false, since no card was left out.
  s.stopped = stopRequested_ && s.handled < s.cards;
  return s;
}

}  // namespace ledcard::link
