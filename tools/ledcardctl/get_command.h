#pragma once
// `ledcardctl get`: one read, the block as text or JSON.
#include <memory>

#include "card_client.h"
#include "command_line.h"
#include "command_run.h"

namespace ledcard::ctl {

// How a selector of the command line reaches its card.
CardAddress AddressOf(const CardSelector& card);

class GetCommand : public CommandRun {
  Q_OBJECT
 public:
  GetCommand(GlobalOptions global, QString localAddress, GetOptions options);
  void Start() override;

 private:
  void ReadFinished(const std::optional<protocol::ParameterReply>& reply);

  GlobalOptions global_;
  QString localAddress_;
  GetOptions options_;
  std::unique_ptr<CardClient> client_;
};

}  // namespace ledcard::ctl
