#include "set_status.h"

#include <QJsonArray>

#include "text_output.h"

namespace ledcard::ctl {

namespace {

FieldDifference Compared(const std::string& field, const protocol::ExpectedAddresses& expected,
                         const protocol::ParameterReply& reply) {
  auto address = [&](const Ipv4& want, const std::optional<Ipv4>& got) {
    return FieldDifference{field, DottedText(want),
                           got ? std::optional(DottedText(*got)) : std::nullopt};
  };
  if (field == "CardIP") return address(expected.CardIP, reply.CardIP);
  if (field == "SubnetMask") return address(expected.SubnetMask, reply.SubnetMask);
  if (field == "Gateway") return address(expected.Gateway, reply.Gateway);
  if (field == "ServerAddress") return address(expected.ServerAddress, reply.ServerAddress);
  return FieldDifference{
      field, std::to_string(expected.ServerPort),
      reply.ServerPort ? std::optional(std::to_string(*reply.ServerPort)) : std::nullopt};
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
  }
  return {};
}

// The words of the status line, where the JSON name has hyphens.
QString StatusWords(CardOutcome::Status status) {
  return StatusName(status).replace(QLatin1Char('-'), QLatin1Char(' '));
}

QJsonValue Nullable(const std::optional<QString>& text) {
  return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

}  // namespace

void FillDifferences(WriteOutcome& outcome) {
  if (!outcome.differences.empty() || !outcome.lastReply) return;
  for (const std::string& field : outcome.differingFields) {
    outcome.differences.push_back(Compared(field, outcome.expected, *outcome.lastReply));
  }
}

CardOutcome::Status StatusOf(const WriteOutcome& outcome) {
  return outcome.verdict == WriteOutcome::Verdict::Confirmed ? CardOutcome::Status::Confirmed
                                                             : CardOutcome::Status::NotConfirmed;
}

QString ReasonOf(const WriteOutcome& outcome) {
  if (outcome.verdict == WriteOutcome::Verdict::Confirmed) return {};
  if (!outcome.lastReply) return QStringLiteral("no reply to the confirming reads");
  QStringList names;
  for (const FieldDifference& difference : outcome.differences) {
    names.push_back(QString::fromStdString(difference.field));
  }
  return QStringLiteral("%1 differ%2").arg(names.join(QStringLiteral(", ")),
                                            names.size() == 1 ? QStringLiteral("s") : QString());
}

QStringList StatusLines(const CardSelector& card, const CardOutcome& outcome) {
  if (outcome.status == CardOutcome::Status::Confirmed) {
    const Ipv4 written = outcome.write ? outcome.write->expected.CardIP : Ipv4{};
    if (written != outcome.ipBefore.value_or(card.ip)) {
      return {QStringLiteral("%1: confirmed at %2").arg(card.text, Dotted(written))};
    }
    return {QStringLiteral("%1: confirmed").arg(card.text)};
  }
  QStringList lines{
      QStringLiteral("%1: %2: %3").arg(card.text, StatusWords(outcome.status), outcome.reason)};
  if (outcome.write) {
    for (const FieldDifference& difference : outcome.write->differences) {
      lines.push_back(QStringLiteral("  %1: written %2, card reports %3")
                          .arg(QString::fromStdString(difference.field),
                               QString::fromStdString(difference.written),
                               difference.reported ? QString::fromStdString(*difference.reported)
                                                   : QStringLiteral("nothing")));
    }
  }
  return lines;
}

QJsonObject OutcomeJson(const CardSelector& card, const CardOutcome& outcome) {
  QJsonArray differences;
  if (outcome.write) {
    for (const FieldDifference& difference : outcome.write->differences) {
      differences.append(QJsonObject{
          {QStringLiteral("field"), QString::fromStdString(difference.field)},
          {QStringLiteral("written"), QString::fromStdString(difference.written)},
          {QStringLiteral("reported"),
           Nullable(difference.reported
                        ? std::optional(QString::fromStdString(*difference.reported))
                        : std::nullopt)},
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
      {QStringLiteral("reason"), Nullable(outcome.status == CardOutcome::Status::Confirmed
                                              ? std::nullopt
                                              : std::optional(outcome.reason))},
      {QStringLiteral("mac"),
       Nullable(outcome.mac ? std::optional(QString::fromStdString(MacText(*outcome.mac)))
                            : std::nullopt)},
      {QStringLiteral("ipBefore"), dotted(outcome.ipBefore)},
      {QStringLiteral("ipWritten"),
       dotted(outcome.write ? std::optional(outcome.write->expected.CardIP) : std::nullopt)},
      {QStringLiteral("sentTo"), outcome.sentTo},
      {QStringLiteral("differences"), differences},
  };
}

}  // namespace ledcard::ctl
