#include "set_command.h"

#include "client_setup.h"
#include "exit_status.h"
#include "get_command.h"
#include "set_status.h"
#include "text_output.h"

namespace ledcard::ctl {

SetCommand::SetCommand(GlobalOptions global, QString localAddress, SetOptions options,
                       BlockEdits edits)
    : global_(std::move(global)),
      localAddress_(std::move(localAddress)),
      options_(std::move(options)),
      edits_(std::move(edits)) {}

void SetCommand::start() {
  client_ = OpenClient(global_, localAddress_);
  if (!client_) return finish(kExitNetworkError);
  connect(client_.get(), &CardClient::readFinished, this, &SetCommand::readFinished);
  connect(client_.get(), &CardClient::writeFinished, this, &SetCommand::writeFinished);
  connect(client_.get(), &CardClient::writeRefused, this, [this](const Error& error) {
    PrintLine(QStringLiteral("%1: refused: %2").arg(card().text, QString::fromStdString(error.message)));
    cardDone(kExitRefused);
  });
  connect(client_.get(), &CardClient::sendFailed, this, [this](const QString& error) {
    PrintLine(QStringLiteral("%1: network error: %2").arg(card().text, error));
    ReportNetworkError(error);
    // The network itself failed: the cards after this one would fail the same way.
    finish(WorseExitStatus(status_, kExitNetworkError));
  });
  nextCard();
}

void SetCommand::nextCard() {
  // One card at a time: a parameter reply carries no request id, so the replies of two
  // cards in flight at once could be taken one for the other.
  ++current_;
  if (current_ >= options_.cards.size()) return finish(status_);
  client_->startRead(AddressOf(card()), global_.readTimeoutMs);
}

void SetCommand::readFinished(const std::optional<protocol::ParameterReply>& reply) {
  if (!reply) {
    PrintLine(QStringLiteral("%1: no answer: no parameter reply within %2 ms")
                  .arg(card().text)
                  .arg(global_.readTimeoutMs));
    return cardDone(kExitNotConfirmed);
  }
  Result<PreparedWrite> prepared = PrepareWrite(*reply, edits_, card());
  if (!prepared) {
    PrintLine(QStringLiteral("%1: refused: %2")
                  .arg(card().text, QString::fromStdString(prepared.error().message)));
    return cardDone(kExitRefused);
  }
  readIp_ = reply->CardIP.value_or(card().ip);
  WriteTiming timing;
  timing.delayMs = options_.delayMs;
  timing.intervalMs = options_.intervalMs;
  client_->startWrite(AddressOf(card()), prepared->values.CardMac, prepared->values, timing);
}

void SetCommand::writeFinished(const WriteOutcome& outcome) {
  for (const QString& line : WriteStatusLines(card().text, readIp_, outcome)) PrintLine(line);
  cardDone(outcome.verdict == WriteOutcome::Verdict::Confirmed ? kExitDone : kExitNotConfirmed);
}

void SetCommand::cardDone(int status) {
  status_ = WorseExitStatus(status_, status);
  nextCard();
}

}  // namespace ledcard::ctl
