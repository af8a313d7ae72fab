#pragma once
// `ledcardctl set`: for each card in turn, read, apply the edits, check, write, confirm.
#include <QJsonArray>
#include <memory>

#include "block_edits.h"
#include "card_client.h"
#include "command_line.h"
#include "command_run.h"
#include "common/shutdown_signals.h"
#include "set_status.h"

namespace ledcard::ctl {

class SetCommand : public CommandRun {
  Q_OBJECT
 public:
  SetCommand(GlobalOptions global, QString localAddress, SetOptions options, BlockEdits edits);
  void Start() override;

 private:
  void NextCard();
  void ReadFinished(const std::optional<protocol::ParameterReply>& reply);
  void WriteFinished(const WriteOutcome& outcome);
  void NetworkFailed(const QString& error);
  // SIGINT or SIGTERM: the current card's write, if it was sent, is reported unconfirmed.
  void Interrupted();
  // Reports the current card's outcome (a status line, or an object of the JSON array).
  void Report(const CardOutcome& outcome);
  void CardDone(int status);
  void FinishAll(int status);
  const CardSelector& card() const { return options_.cards[current_]; }
  QString destinationOfCard() const;

  GlobalOptions global_;
  QString localAddress_;
  SetOptions options_;
  BlockEdits edits_;
  std::unique_ptr<CardClient> client_;
  tools::ShutdownSignals signals_;
  bool writeSent_ = false;  // the current card's write request went out
  qsizetype current_ = -1;
  CardOutcome outcome_;  // the current card's, filled as it goes
  QJsonArray reports_;   // --json: one object per card, written at the end
  int status_ = 0;
};

}  // namespace ledcard::ctl
