/*
 * Takes the cards of a set run one after another, driven by the client's signals. NextCard starts
 * a read, ReadFinished turns the reply and the edits into a write, and WriteFinished reports the
 * verdict; CardDone then folds the card's status into the run's and calls NextCard again. The
 * outcome and the sent flag belong to the current card and are reset when the next one begins. A
 * network failure or an interruption leaves this loop and ends the run through FinishAll.
 */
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

void SetCommand::Start() {
  client_ = OpenClient(global_, localAddress_);
  if (!client_) return Finish(kExitNetworkError);
  // Without signal handling the run still goes ahead; the failure is only printed.
  if (const auto failure = signals_.Install()) {
    PrintErrorLine(QStringLiteral("ledcardctl: ") + *failure);
  }
  connect(&signals_, &tools::ShutdownSignals::shutdownRequested, this, &SetCommand::Interrupted);
  connect(client_.get(), &CardClient::readFinished, this, &SetCommand::ReadFinished);
  connect(client_.get(), &CardClient::writeFinished, this, &SetCommand::WriteFinished);
  connect(client_.get(), &CardClient::sendFailed, this, &SetCommand::NetworkFailed);
  // A refusal concerns this card alone, so the run goes on with the next one.
  connect(client_.get(), &CardClient::writeRefused, this, [this](const Error& error) {
    outcome_.status = CardOutcome::Status::Refused;
    outcome_.reason = QString::fromStdString(error.message);
    Report(outcome_);
    CardDone(kExitRefused);
  });
  NextCard();
}

QString SetCommand::destinationOfCard() const {
  const CardAddress address = AddressOf(card());
  return QString::fromStdString(protocol::DestinationFor(protocol::RequestKind::ReadOrWrite,
                                                         address.byMac,
                                                         global_.target.toStdString(), address.ip)
                                    .host);
}

void SetCommand::NextCard() {
  // One card at a time: a parameter reply carries no request id, so the replies of two
  // cards in flight at once could be taken one for the other.
  ++current_;
  // The index starts at -1, so the first call selects card 0. With two cards the third call finds
  // 2 >= 2 and ends the run; an empty list ends on the first call.
  if (current_ >= options_.cards.size()) return FinishAll(status_);
  outcome_ = CardOutcome{};
  writeSent_ = false;
  // A card selected by IP has no MAC here; ReadFinished fills it in if the reply carries one.
  if (card().by == CardSelector::By::Mac) outcome_.mac = card().mac;
  // Set before the read, so that a card that does not answer is still reported with the place it
  // was sought at.
  outcome_.sentTo = destinationOfCard();
  client_->StartRead(AddressOf(card()), global_.readTimeoutMs);
}

void SetCommand::ReadFinished(const std::optional<protocol::ParameterReply>& reply) {
  if (!reply) {
    outcome_.status = CardOutcome::Status::NoAnswer;
    outcome_.reason =
        QStringLiteral("no parameter reply within %1 ms").arg(global_.readTimeoutMs);
    Report(outcome_);
    return CardDone(kExitNotConfirmed);
  }
  // Recorded before the write is prepared, so that a refusal also reports the card's address and
  // MAC.
  outcome_.ipBefore = reply->CardIP;
  if (reply->CardMac) outcome_.mac = *reply->CardMac;
  Result<PreparedWrite> prepared = PrepareWrite(*reply, edits_, card());
  if (!prepared) {
    outcome_.status = CardOutcome::Status::Refused;
    outcome_.reason = QString::fromStdString(prepared.error().message);
    Report(outcome_);
    return CardDone(kExitRefused);
  }
  WriteTiming timing;
  timing.delayMs = options_.delayMs;
  timing.intervalMs = options_.intervalMs;
  client_->StartWrite(AddressOf(card()), prepared->values.CardMac, prepared->values, timing);
  // Taken from the conversation, not assumed: a write may be refused instead of sent, and an
  // interruption must then not report it as sent.
  writeSent_ = client_->conversation().writePending();
}

void SetCommand::WriteFinished(const WriteOutcome& outcome) {
  outcome_.status = StatusOf(outcome);
  outcome_.reason = ReasonOf(outcome);
  outcome_.write = outcome;
  Report(outcome_);
  CardDone(outcome.verdict == WriteOutcome::Verdict::Confirmed ? kExitDone : kExitNotConfirmed);
}

void SetCommand::NetworkFailed(const QString& error) {
  outcome_.status = CardOutcome::Status::NetworkError;
  outcome_.reason = error;
  Report(outcome_);
  ReportNetworkError(error);
  // The network itself failed: the cards after this one would fail the same way.
  FinishAll(WorseExitStatus(status_, kExitNetworkError));
}

void SetCommand::Interrupted() {
  // The operator stopped the run: a card whose write went out may hold it or not, and says so;
  // the cards after it were not touched.
  if (writeSent_) {
    outcome_.status = CardOutcome::Status::Interrupted;
    outcome_.reason = QStringLiteral("write sent, not confirmed (interrupted)");
    // Only the written values are known at this point; they give the JSON report its ipWritten.
    if (const auto& written = client_->conversation().confirmation().written()) {
      WriteOutcome partial;
      partial.written = *written;
      outcome_.write = partial;
    }
    Report(outcome_);
  }
  FinishAll(WorseExitStatus(status_, kExitNotConfirmed));
}

void SetCommand::Report(const CardOutcome& outcome) {
  if (options_.json) {
    reports_.append(OutcomeJson(card(), outcome));
    return;
  }
  for (const QString& line : StatusLines(card(), outcome)) PrintLine(line);
}

void SetCommand::CardDone(int status) {
  // The worse status is kept, so a card confirmed later does not hide an earlier failure.
  status_ = WorseExitStatus(status_, status);
  NextCard();
}

void SetCommand::FinishAll(int status) {
  // The gathered objects are printed only here, so a run that has begun on its cards must end
  // through this method or lose its JSON report.
  if (options_.json) PrintLine(IndentedJson(reports_));
  Finish(status);
}

}  // namespace ledcard::ctl
