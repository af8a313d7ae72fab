#include "set_command.h"

#include "client_setup.h"
#include "exit_status.h"
#include "get_command.h"
#include "protocol/write_check.h"
#include "text_output.h"

namespace ledcard::ctl {

using link::CardEnding;
using link::FleetCardState;

namespace {

link::FleetCard FleetCardOf(const CardSelector& card) {
  link::FleetCard fleetCard;
  fleetCard.byMac = card.by == CardSelector::By::Mac;
  if (fleetCard.byMac) {
    fleetCard.mac = card.mac;
  } else {
    fleetCard.ip = QString::fromStdString(DottedText(card.ip));
  }
  fleetCard.label = card.text;
  return fleetCard;
}

int ExitStatusOf(CardOutcome::Status status) {
  switch (status) {
    case CardOutcome::Status::Confirmed:
    case CardOutcome::Status::Unchanged:
    case CardOutcome::Status::Changed:
    case CardOutcome::Status::WouldChange:
      return kExitDone;
    case CardOutcome::Status::Refused:
      return kExitRefused;
    case CardOutcome::Status::NetworkError:
      return kExitNetworkError;
    case CardOutcome::Status::NotConfirmed:
    case CardOutcome::Status::NoAnswer:
    case CardOutcome::Status::Interrupted:
    case CardOutcome::Status::NotBegun:
      break;
  }
  return kExitNotConfirmed;
}

}  // namespace

SetCommand::SetCommand(GlobalOptions global, QString localAddress, SetOptions options,
                       BlockEdits edits)
    : global_(std::move(global)),
      localAddress_(std::move(localAddress)),
      options_(std::move(options)),
      edits_(std::move(edits)) {}

link::ConversationTiming SetCommand::Timing() const {
  link::ConversationTiming timing = client_->conversation().timing();
  timing.readAnswerMs = global_.readTimeoutMs;
  if (options_.delayMs) {
    timing.write.waitMs = *options_.delayMs;
    timing.write.waitWithDomainMs = *options_.delayMs;
  }
  if (options_.intervalMs) timing.write.intervalMs = *options_.intervalMs;
  // A card that fell silent is listened for as long as the reads are apart.
  timing.rediscoveryMs = std::max(timing.write.intervalMs, 1);
  return timing;
}

void SetCommand::Start() {
  client_ = OpenClient(global_, localAddress_);
  if (!client_) return Finish(kExitNetworkError);
  if (const Status installed = signals_.Install(); !installed) {
    PrintErrorLine(QStringLiteral("ledcardctl: ") +
                   QString::fromStdString(installed.error().message));
  }
  connect(&signals_, &tools::ShutdownSignals::shutdownRequested, this, &SetCommand::Interrupted);
  link::CardConversation& conversation = client_->conversation();
  conversation.setTiming(Timing());
  connect(&conversation.fleet(), &link::FleetWrite::cardFinished, this, &SetCommand::CardFinished);
  connect(&conversation.fleet(), &link::FleetWrite::finished, this, &SetCommand::RunFinished);

  std::vector<link::FleetCard> cards;
  for (const CardSelector& card : options_.cards) cards.push_back(FleetCardOf(card));
  reports_.assign(cards.size(), std::nullopt);
  // The card's block as it reported it, with the edits: what the window would write after
  // reading it and applying the same changes.
  changes_.assign(cards.size(), {});
  auto values = [this](
                    int index, const link::FleetCard&,
                    const protocol::ParameterReply& reply) -> Result<link::FleetWrite::CardWrite> {
    Result<PreparedWrite> prepared = PrepareWrite(reply, edits_, options_.cards[index]);
    if (!prepared) return prepared.error();
    const protocol::ParameterSet& values = prepared->values;
    if (options_.apply) {
      // Compared as the confirmation compares: what the card would report once it stored them.
      changes_[static_cast<std::size_t>(index)] =
          protocol::WriteDifferences(values, values.ServerByDomain, reply);
      if (changes_[static_cast<std::size_t>(index)].empty() || options_.check) {
        return link::FleetWrite::CardWrite();
      }
    }
    return link::FleetWrite::CardWrite(values);
  };
  conversation.WriteCards(std::move(cards), values,
                          options_.parallel.value_or(link::FleetWrite::kDefaultMaxInFlight));
}

CardOutcome SetCommand::OutcomeOf(int index) const {
  const FleetCardState& card =
      client_->conversation().fleet().cards()[static_cast<std::size_t>(index)];
  CardOutcome outcome;
  outcome.sentTo = card.sentTo;
  if (card.card.mac) outcome.mac = card.card.mac;
  if (card.before) {
    outcome.ipBefore = card.before->CardIP;
    if (card.before->CardMac) outcome.mac = card.before->CardMac;
  }
  outcome.write = card.verdict;
  if (options_.apply) outcome.changes = changes_[static_cast<std::size_t>(index)];
  switch (card.ending) {
    case CardEnding::Confirmed:
    case CardEnding::NotConfirmed:
      outcome.status = StatusOf(*card.verdict);
      outcome.reason = ReasonOf(*card.verdict);
      break;
    case CardEnding::NoAnswer:
      outcome.status =
          card.verdict ? CardOutcome::Status::NotConfirmed : CardOutcome::Status::NoAnswer;
      outcome.reason =
          card.verdict ? ReasonOf(*card.verdict) : QString::fromStdString(card.refusal);
      break;
    case CardEnding::Refused:
      outcome.status = CardOutcome::Status::Refused;
      outcome.reason = QString::fromStdString(card.refusal);
      break;
    case CardEnding::SendFailed:
      outcome.status = CardOutcome::Status::NetworkError;
      outcome.reason = QString::fromStdString(card.refusal);
      break;
    case CardEnding::NotBegun:
      outcome.status = CardOutcome::Status::NotBegun;
      outcome.reason = QStringLiteral("not written: the write stopped before this card's turn");
      break;
    case CardEnding::Unchanged:
      outcome.status = changes_[static_cast<std::size_t>(index)].empty()
                           ? CardOutcome::Status::Unchanged
                           : CardOutcome::Status::WouldChange;
      break;
    case CardEnding::None:
      // In flight when the operator stopped the run.
      outcome.status = CardOutcome::Status::Interrupted;
      outcome.reason = QStringLiteral("write sent, not confirmed (interrupted)");
      if (!card.verdict) {
        link::WriteVerdict partial;
        const protocol::WriteConfirmation& confirmation =
            client_->conversation().fleet().confirmationOf(index);
        partial.written = confirmation.written();
        if (confirmation.written()) partial.writtenCardIp = confirmation.written()->CardIP;
        outcome.write = partial;
      }
      break;
  }
  if (options_.apply && outcome.status == CardOutcome::Status::Confirmed) {
    outcome.status = CardOutcome::Status::Changed;
  }
  return outcome;
}

void SetCommand::CardFinished(int index) {
  if (finished_) return;
  const CardOutcome outcome = OutcomeOf(index);
  if (outcome.status == CardOutcome::Status::NetworkError &&
      !std::exchange(networkErrorTold_, true)) {
    ReportNetworkError(outcome.reason);
  }
  Report(index, outcome);
}

void SetCommand::RunFinished() {
  if (finished_) return;
  // The cards never begun are told once the run is over.
  const auto& cards = client_->conversation().fleet().cards();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (cards[i].ending == CardEnding::NotBegun)
      Report(static_cast<int>(i), OutcomeOf(static_cast<int>(i)));
  }
  FinishAll(status_);
}

void SetCommand::Interrupted() {
  if (finished_) return;
  // The operator stopped the run: a card whose write went out may hold it or not, and says so;
  // the cards not yet written were not touched.
  const auto& cards = client_->conversation().fleet().cards();
  for (std::size_t i = 0; i < cards.size(); ++i) {
    if (cards[i].inFlight() && cards[i].written)
      Report(static_cast<int>(i), OutcomeOf(static_cast<int>(i)));
  }
  client_->conversation().fleet().Abandon();
  FinishAll(WorseExitStatus(status_, kExitNotConfirmed));
}

void SetCommand::Report(int index, const CardOutcome& outcome) {
  status_ = WorseExitStatus(status_, ExitStatusOf(outcome.status));
  const CardSelector& card = options_.cards[index];
  if (options_.json) {
    reports_[static_cast<std::size_t>(index)] = OutcomeJson(card, outcome);
    return;
  }
  for (const QString& line : StatusLines(card, outcome)) PrintLine(line);
}

void SetCommand::FinishAll(int status) {
  finished_ = true;
  if (options_.json) {
    QJsonArray array;
    for (const std::optional<QJsonObject>& report : reports_) {
      if (report) array.append(*report);
    }
    PrintLine(IndentedJson(array));
  }
  Finish(status);
}

}  // namespace ledcard::ctl
