#pragma once
// `ledcardctl set`: for each card in turn, read, apply the edits, check, write, confirm.
#include <memory>

#include "block_edits.h"
#include "card_client.h"
#include "command_line.h"
#include "command_run.h"

namespace ledcard::ctl {

class SetCommand : public CommandRun {
  Q_OBJECT
 public:
  SetCommand(GlobalOptions global, QString localAddress, SetOptions options, BlockEdits edits);
  void start() override;

 private:
  void nextCard();
  void readFinished(const std::optional<protocol::ParameterReply>& reply);
  void writeFinished(const WriteOutcome& outcome);
  void cardDone(int status);
  const CardSelector& card() const { return options_.cards[current_]; }

  GlobalOptions global_;
  QString localAddress_;
  SetOptions options_;
  BlockEdits edits_;
  std::unique_ptr<CardClient> client_;
  qsizetype current_ = -1;
  Ipv4 readIp_{};  // the IP the current card reported before the write
  int status_ = 0;
};

}  // namespace ledcard::ctl
