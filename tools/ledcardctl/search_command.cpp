#include "search_command.h"

#include "client_setup.h"
#include "exit_status.h"
#include "text_output.h"

namespace ledcard::ctl {

SearchCommand::SearchCommand(GlobalOptions global, QString localAddress, SearchOptions options)
    : global_(std::move(global)),
      localAddress_(std::move(localAddress)),
      options_(options),
      writer_(options.format) {}

void SearchCommand::start() {
  client_ = OpenClient(global_, localAddress_);
  if (!client_) return finish(kExitNetworkError);
  connect(client_.get(), &CardClient::deviceFound, this,
          [this](const protocol::NewDevice& device) { writer_.row(device); });
  connect(client_.get(), &CardClient::searchFinished, this, &SearchCommand::searchFinished);
  connect(client_.get(), &CardClient::sendFailed, this, [this](const QString& error) {
    writer_.end();
    ReportNetworkError(QStringLiteral("the search request could not be sent: ") + error);
    finish(kExitNetworkError);
  });
  writer_.begin();
  client_->startSearch(options_.durationMs, options_.roundMs);
}

void SearchCommand::searchFinished() {
  writer_.end();
  if (global_.timing) reportTiming();
  finish(client_->devices().empty() ? kExitNotConfirmed : kExitDone);
}

void SearchCommand::reportTiming() {
  const auto first = client_->firstReplyMs();
  const auto last = client_->lastRowMs();
  const qsizetype rows = static_cast<qsizetype>(client_->devices().size());
  if (!first || !last) {
    PrintErrorLine(QStringLiteral("timing: rows=%1 no reply").arg(rows));
    return;
  }
  PrintErrorLine(QStringLiteral("timing: rows=%1 first-reply-ms=%2 last-row-ms=%3 "
                                "first-reply-to-last-row-ms=%4")
                     .arg(rows)
                     .arg(*first)
                     .arg(*last)
                     .arg(*last - *first));
}

}  // namespace ledcard::ctl
