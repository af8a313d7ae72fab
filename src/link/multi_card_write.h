#pragma once
// The panel's settings written to several cards, one card after another: each card is read,
// the settings are put on its block in place of everything but its own card IP (a card's MAC,
// firmware version and internal code are never written), the block is written, and the write
// is confirmed before the next card is begun. A reply carries no request id, so the run keeps
// one read or write of the conversation in flight at a time. It holds no widget; the window
// draws what it reports.
#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/write_check.h"

namespace ledcard::link {

class CardConversation;
struct WriteVerdict;

class MultiCardWrite : public QObject {
  Q_OBJECT
 public:
  // A card as its list row names it.
  struct Card {
    QString ip;
    QString mac;
  };
  enum class Step {
    Waiting,     // not begun (and, once the run is over, never written)
    Reading,
    Writing,     // written; the wait and the confirming reads are running
    Confirmed,
    Differs,     // the card answered, not with what was written
    NoAnswer,    // the read or the write got no answer
    NotWritten,  // the card's block could not be written (see `refusal`)
  };
  struct CardResult {
    Step step = Step::Waiting;
    std::vector<protocol::FieldDifference> differences;  // with Differs
    std::string refusal;                                 // with NotWritten, in English
  };
  struct Summary {
    int cards = 0;
    int handled = 0;  // cards whose step is final
    int confirmed = 0;
    int differ = 0;
    int noAnswer = 0;
    int notWritten = 0;
    bool stopped = false;  // the operator stopped the run before its last card
  };

  explicit MultiCardWrite(CardConversation& conversation, QObject* parent = nullptr);

  // Begins with the first card; `settings` are the panel's values as a write would carry them.
  void Start(std::vector<Card> cards, const protocol::ParameterSet& settings);
  // Ends the run once the card in hand is done.
  void Stop();

  bool running() const { return running_; }
  bool stopRequested() const { return stopRequested_; }
  // The card in hand, from 0; -1 when none.
  int current() const { return current_; }
  const std::vector<Card>& cards() const { return cards_; }
  const std::vector<CardResult>& results() const { return results_; }
  Summary summary() const;

 Q_SIGNALS:
  // The step of card `index` changed.
  void cardChanged(int index);
  void finished();

 private:
  void Next();
  void Settle(Step step);
  void ReplyShown(const protocol::ParameterReply& reply);
  void ReadUnanswered();
  void Verdict(const WriteVerdict& verdict);
  void SendFailed();

  CardConversation& conversation_;
  std::vector<Card> cards_;
  std::vector<CardResult> results_;
  protocol::ParameterSet settings_;
  int current_ = -1;
  bool running_ = false;
  bool stopRequested_ = false;
};

}  // namespace ledcard::link
