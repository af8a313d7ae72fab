#pragma once
// `ledcardctl search`: the search rounds, a row per card as it answers.
#include <memory>

#include "card_client.h"
#include "command_line.h"
#include "command_run.h"
#include "search_output.h"

namespace ledcard::ctl {

class SearchCommand : public CommandRun {
  Q_OBJECT
 public:
  SearchCommand(GlobalOptions global, QString localAddress, SearchOptions options);
  void Start() override;

 private:
  void SearchFinished();
  void ReportTiming();

  GlobalOptions global_;
  QString localAddress_;
  SearchOptions options_;
  SearchRowWriter writer_;
  std::unique_ptr<CardClient> client_;
};

}  // namespace ledcard::ctl
