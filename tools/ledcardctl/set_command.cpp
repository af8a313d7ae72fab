#include "set_command.h"

#include "client_setup.h"
#include "exit_status.h"
#include "get_command.h"
#include "protocol/destination.h"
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
  if (const auto failure = signals_.Install()) {
    PrintErrorLine(QStringLiteral("ledcardctl: ") + *failure);
  }
  connect(&signals_, &tools::ShutdownSignals::shutdownRequested, this, &SetCommand::interrupted);
  connect(client_.get(), &CardClient::readFinished, this, &SetCommand::readFinished);
  connect(client_.get(), &CardClient::writeFinished, this, &SetCommand::writeFinished);
  connect(client_.get(), &CardClient::sendFailed, this, &SetCommand::networkFailed);
  connect(client_.get(), &CardClient::writeRefused, this, [this](const Error& error) {
    outcome_.status = CardOutcome::Status::Refused;
    outcome_.reason = QString::fromStdString(error.message);
    report(outcome_);
    cardDone(kExitRefused);
  });
  nextCard();
}

QString SetCommand::destinationOfCard() const {
  const CardAddress address = AddressOf(card());
  return QString::fromStdString(protocol::DestinationFor(protocol::RequestKind::ReadOrWrite,
                                                         address.byMac,
                                                         global_.target.toStdString(), address.ip)
                                    .host);
}

void SetCommand::nextCard() {
  // One card at a time: a parameter reply carries no request id, so the replies of two
  // cards in flight at once could be taken one for the other.
  ++current_;
  if (current_ >= options_.cards.size()) return finishAll(status_);
  outcome_ = CardOutcome{};
  writeSent_ = false;
  if (card().by == CardSelector::By::Mac) outcome_.mac = card().mac;
  outcome_.sentTo = destinationOfCard();
  client_->startRead(AddressOf(card()), global_.readTimeoutMs);
}

void SetCommand::readFinished(const std::optional<protocol::ParameterReply>& reply) {
  if (!reply) {
    outcome_.status = CardOutcome::Status::NoAnswer;
    outcome_.reason =
        QStringLiteral("no parameter reply within %1 ms").arg(global_.readTimeoutMs);
    report(outcome_);
    return cardDone(kExitNotConfirmed);
  }
  outcome_.ipBefore = reply->CardIP;
  if (reply->CardMac) outcome_.mac = *reply->CardMac;
  Result<PreparedWrite> prepared = PrepareWrite(*reply, edits_, card());
  if (!prepared) {
    outcome_.status = CardOutcome::Status::Refused;
    outcome_.reason = QString::fromStdString(prepared.error().message);
    report(outcome_);
    return cardDone(kExitRefused);
  }
  WriteTiming timing;
  timing.delayMs = options_.delayMs;
  timing.intervalMs = options_.intervalMs;
  client_->startWrite(AddressOf(card()), prepared->values.CardMac, prepared->values, timing);
  writeSent_ = client_->conversation().writePending();
}

void SetCommand::writeFinished(const WriteOutcome& outcome) {
  outcome_.status = StatusOf(outcome);
  outcome_.reason = ReasonOf(outcome);
  outcome_.write = outcome;
  report(outcome_);
  cardDone(outcome.verdict == WriteOutcome::Verdict::Confirmed ? kExitDone : kExitNotConfirmed);
}

void SetCommand::networkFailed(const QString& error) {
  outcome_.status = CardOutcome::Status::NetworkError;
  outcome_.reason = error;
  report(outcome_);
  ReportNetworkError(error);
  // The network itself failed: the cards after this one would fail the same way.
  finishAll(WorseExitStatus(status_, kExitNetworkError));
}

void SetCommand::interrupted() {
  // The operator stopped the run: a card whose write went out may hold it or not, and says so;
  // the cards after it were not touched.
  if (writeSent_) {
    outcome_.status = CardOutcome::Status::Interrupted;
    outcome_.reason = QStringLiteral("write sent, not confirmed (interrupted)");
    if (const auto& written = client_->conversation().confirmation().written()) {
      WriteOutcome partial;
      partial.written = *written;
      outcome_.write = partial;
    }
    report(outcome_);
  }
  finishAll(WorseExitStatus(status_, kExitNotConfirmed));
}

void SetCommand::report(const CardOutcome& outcome) {
  if (options_.json) {
    reports_.append(OutcomeJson(card(), outcome));
    return;
  }
  for (const QString& line : StatusLines(card(), outcome)) PrintLine(line);
}

void SetCommand::cardDone(int status) {
  status_ = WorseExitStatus(status_, status);
  nextCard();
}

void SetCommand::finishAll(int status) {
  if (options_.json) PrintLine(IndentedJson(reports_));
  finish(status);
}

}  // namespace ledcard::ctl
