#include "set_status.h"

#include <QJsonArray>

#include "link/parameter_json.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

// The text starts with a semicolon because ReasonOf appends it to its own sentence; with no known
// reason it is empty and the sentence stands alone.
QString SilenceText(link::SilenceReason reason) {
  switch (reason) {
    case link::SilenceReason::SwitchedToDhcp:
      return QStringLiteral(
          "; the write switched the card to DHCP and it was not found again "
          "by its MAC: search for it");
    case link::SilenceReason::LeftTheSubnet:
      return QStringLiteral(
          "; the write moved the card out of the local subnet and it could "
          "not be read there: choose --local on its new subnet");
    case link::SilenceReason::None:
      break;
  }
  return QString();
}

// Where the card answered the confirming read that confirmed it.
Ipv4 ConfirmedAt(const link::WriteVerdict& verdict) {
  Ipv4 answered{};
  if (ParseDotted(verdict.answeredAt.toStdString(), answered)) return answered;
  return verdict.writtenCardIp.value_or(Ipv4{});
}

QString StatusName(CardOutcome::Status status) {
  switch (status) {
    case CardOutcome::Status::Confirmed:
      return QStringLiteral("confirmed");
    case CardOutcome::Status::NotConfirmed:
      return QStringLiteral("not-confirmed");
    case CardOutcome::Status::NoAnswer:
      return QStringLiteral("no-answer");
    case CardOutcome::Status::Refused:
      return QStringLiteral("refused");
    case CardOutcome::Status::NetworkError:
      return QStringLiteral("network-error");
    case CardOutcome::Status::Interrupted:
      return QStringLiteral("interrupted");
    case CardOutcome::Status::NotBegun:
      return QStringLiteral("not-begun");
    case CardOutcome::Status::Unchanged:
      return QStringLiteral("unchanged");
    case CardOutcome::Status::Changed:
      return QStringLiteral("changed");
    case CardOutcome::Status::WouldChange:
      return QStringLiteral("would-change");
  }
  return {};
}

// The words of the status line, where the JSON name has hyphens.
QString StatusWords(CardOutcome::Status status) {
  return StatusName(status).replace(QLatin1Char('-'), QLatin1Char(' '));
}

// An absent text becomes JSON null, which a script can tell from an empty string.
QJsonValue Nullable(const std::optional<QString>& text) {
  return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

}  // namespace

CardOutcome::Status StatusOf(const link::WriteVerdict& verdict) {
  return verdict.outcome == link::WriteVerdict::Outcome::Confirmed
             ? CardOutcome::Status::Confirmed
             : CardOutcome::Status::NotConfirmed;
}

QString ReasonOf(const link::WriteVerdict& verdict) {
  if (verdict.outcome == link::WriteVerdict::Outcome::Confirmed) return {};
  if (!verdict.lastReply) {
    return QStringLiteral("no reply to the confirming reads") + SilenceText(verdict.silence);
  }
  QStringList names;
  for (const protocol::FieldDifference& difference : verdict.differences) {
    names.push_back(QString::fromStdString(difference.field));
  }
  return QStringLiteral("%1 differ%2")
      .arg(names.join(QStringLiteral(", ")), names.size() == 1 ? QStringLiteral("s") : QString());
}

static QStringList ChangeLines(const std::vector<protocol::FieldDifference>& changes) {
  QStringList lines;
  for (const protocol::FieldDifference& change : changes) {
    lines.push_back(QStringLiteral("  %1: %2 -> %3")
                        .arg(Printable(QString::fromStdString(change.field)),
                             change.missing ? QStringLiteral("nothing")
                                            : Printable(QString::fromStdString(change.reported)),
                             Printable(QString::fromStdString(change.written))));
  }
  return lines;
}

QStringList StatusLines(const CardSelector& card, const CardOutcome& outcome) {
  switch (outcome.status) {
    case CardOutcome::Status::Unchanged:
      return {QStringLiteral("%1: unchanged").arg(card.text)};
    case CardOutcome::Status::Changed:
    case CardOutcome::Status::WouldChange:
      return QStringList{QStringLiteral("%1: %2").arg(card.text, StatusWords(outcome.status))} +
             ChangeLines(outcome.changes.value_or(std::vector<protocol::FieldDifference>()));
    default:
      break;
  }
  if (outcome.status == CardOutcome::Status::Confirmed) {
    const Ipv4 at = outcome.write ? ConfirmedAt(*outcome.write) : Ipv4{};
    if (at != outcome.ipBefore.value_or(card.ip)) {
      return {QStringLiteral("%1: confirmed at %2").arg(card.text, Dotted(at))};
    }
    return {QStringLiteral("%1: confirmed").arg(card.text)};
  }
  if (outcome.status == CardOutcome::Status::Interrupted) {
    return {QStringLiteral("%1: %2").arg(card.text, outcome.reason)};
  }
  QStringList lines{
      QStringLiteral("%1: %2: %3").arg(card.text, StatusWords(outcome.status), outcome.reason)};
  if (outcome.write) {
    for (const protocol::FieldDifference& difference : outcome.write->differences) {
      lines.push_back(QStringLiteral("  %1: written %2, card reports %3")
                          .arg(Printable(QString::fromStdString(difference.field)),
                               Printable(QString::fromStdString(difference.written)),
                               difference.missing
                                   ? QStringLiteral("nothing")
                                   : Printable(QString::fromStdString(difference.reported))));
    }
  }
  return lines;
}

// The keys of a card of set, which apply shares.
static QJsonObject SetOutcomeJson(const CardSelector& card, const CardOutcome& outcome) {
  QJsonArray differences;
  if (outcome.write) {
    for (const protocol::FieldDifference& difference : outcome.write->differences) {
      // Typed as `get --json` types the field, so that a script compares like with like.
      differences.append(QJsonObject{
          {QStringLiteral("field"), QString::fromStdString(difference.field)},
          {QStringLiteral("written"), link::FieldValueJson(difference.field, difference.written)},
          {QStringLiteral("reported"),
           difference.missing ? QJsonValue(QJsonValue::Null)
                              : link::FieldValueJson(difference.field, difference.reported)},
      });
    }
  }
  const auto dotted = [](const std::optional<Ipv4>& ip) {
    return Nullable(ip ? std::optional(Dotted(*ip)) : std::nullopt);
  };
  return QJsonObject{
      {QStringLiteral("card"), card.text},
      {QStringLiteral("addressing"),
       card.by == CardSelector::By::Mac ? QStringLiteral("mac") : QStringLiteral("ip")},
      {QStringLiteral("status"), StatusName(outcome.status)},
      {QStringLiteral("reason"),
       Nullable(outcome.reason.isEmpty() ? std::nullopt : std::optional(outcome.reason))},
      {QStringLiteral("mac"),
       Nullable(outcome.mac ? std::optional(QString::fromStdString(MacText(*outcome.mac)))
                            : std::nullopt)},
      {QStringLiteral("ip_before"), dotted(outcome.ipBefore)},
      {QStringLiteral("ip_written"),
       dotted(outcome.write ? outcome.write->writtenCardIp : std::nullopt)},
      {QStringLiteral("sent_to"), outcome.sentTo},
      {QStringLiteral("differences"), differences},
  };
}

QJsonObject OutcomeJson(const CardSelector& card, const CardOutcome& outcome) {
  QJsonObject object = SetOutcomeJson(card, outcome);
  if (outcome.changes) {
    QJsonArray changes;
    for (const protocol::FieldDifference& change : *outcome.changes) {
      changes.append(QJsonObject{
          {QStringLiteral("field"), QString::fromStdString(change.field)},
          {QStringLiteral("before"), change.missing
                                         ? QJsonValue(QJsonValue::Null)
                                         : link::FieldValueJson(change.field, change.reported)},
          {QStringLiteral("after"), link::FieldValueJson(change.field, change.written)},
      });
    }
    object.insert(QStringLiteral("changed"),
                  outcome.status == CardOutcome::Status::Changed ||
                      outcome.status == CardOutcome::Status::WouldChange);
    object.insert(QStringLiteral("changes"), changes);
  }
  return object;
}

}  // namespace ledcard::ctl
