#pragma once
// `ledcardctl set` and `ledcardctl apply`: every card named is read, given the edits, checked,
// written and confirmed, all at once (at most --parallel in flight); each card's status line is
// printed as its verdict comes, the JSON array once every card is done. apply writes only the
// cards that do not hold the fields already, and with --check none.
#include <QJsonArray>
#include <memory>
#include <vector>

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
  link::ConversationTiming Timing() const;
  CardOutcome OutcomeOf(int index) const;
  void CardFinished(int index);
  void RunFinished();
  // SIGINT, SIGTERM or SIGHUP: the cards whose write went out may hold it or not, and say so.
  void Interrupted();
  void Report(int index, const CardOutcome& outcome);
  void FinishAll(int status);

  GlobalOptions global_;
  QString localAddress_;
  SetOptions options_;
  BlockEdits edits_;
  std::unique_ptr<CardClient> client_;
  tools::ShutdownSignals signals_;
  std::vector<std::optional<QJsonObject>> reports_;  // --json: each card's, in the order given
  // apply: where each card differed from the fields asked, once it was read.
  std::vector<std::vector<protocol::FieldDifference>> changes_;
  bool networkErrorTold_ = false;
  bool finished_ = false;
  int status_ = 0;
};

}  // namespace ledcard::ctl
