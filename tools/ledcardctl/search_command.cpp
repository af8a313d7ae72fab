/*
 * Runs one search from opening the client to the exit status. Start routes the devices the client
 * reports to the row writer and launches the rounds; from then on the client's signals drive the
 * command. It ends when the search finishes or a send fails, and both paths close the writer
 * before finishing, so a JSON array still comes out with the rows gathered so far.
 */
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

void SearchCommand::Start() {
  client_ = OpenClient(global_, localAddress_);
  if (!client_) return Finish(kExitNetworkError);
  client_->setDeviceHandler([this](const protocol::NewDevice& device) { writer_.Row(device); });
  connect(client_.get(), &CardClient::searchFinished, this, &SearchCommand::SearchFinished);
  connect(client_.get(), &CardClient::sendFailed, this, [this](const QString& error) {
    writer_.End();
    ReportNetworkError(QStringLiteral("the search request could not be sent: ") + error);
    Finish(kExitNetworkError);
  });
  // The header goes out before the search starts, so no row can precede it.
  writer_.Begin();
  client_->StartSearch(options_.durationMs, options_.roundMs);
}

void SearchCommand::SearchFinished() {
  writer_.End();
  if (global_.timing) ReportTiming();
  // A search that found no card ends as not confirmed, not as a success.
  Finish(client_->devices().empty() ? kExitNotConfirmed : kExitDone);
}

namespace {

// "12.345": milliseconds to the microsecond.
QString Milliseconds(qint64 microseconds) {
  return QString::number(static_cast<double>(microseconds) / 1000.0, 'f', 3);
}

}  // namespace

// Timing goes to standard error, so the rows on standard output stay parseable.
void SearchCommand::ReportTiming() {
  const auto first = client_->firstReplyUs();
  const auto last = client_->lastRowUs();
  const qsizetype rows = static_cast<qsizetype>(client_->devices().size());
  if (!first || !last) {
    PrintErrorLine(QStringLiteral("timing: rows=%1 no reply").arg(rows));
    return;
  }
  PrintErrorLine(QStringLiteral("timing: rows=%1 first-reply-ms=%2 last-row-ms=%3 "
                                "first-reply-to-last-row-ms=%4")
                     .arg(rows)
                     .arg(Milliseconds(*first))
                     .arg(Milliseconds(*last))
                     .arg(Milliseconds(*last - *first)));
}

}  // namespace ledcard::ctl
