#include "set_status.h"

namespace ledcard::ctl {

namespace {

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

struct ComparedValues {
  QString written;
  QString reported;  // empty when the reply did not carry the frame
};

ComparedValues Compared(const std::string& field, const protocol::ExpectedAddresses& expected,
                        const protocol::ParameterReply& reply) {
  auto address = [](const Ipv4& want, const std::optional<Ipv4>& got) {
    return ComparedValues{Dotted(want), got ? Dotted(*got) : QString()};
  };
  if (field == "CardIP") return address(expected.CardIP, reply.CardIP);
  if (field == "SubnetMask") return address(expected.SubnetMask, reply.SubnetMask);
  if (field == "Gateway") return address(expected.Gateway, reply.Gateway);
  if (field == "ServerAddress") return address(expected.ServerAddress, reply.ServerAddress);
  return ComparedValues{QString::number(expected.ServerPort),
                        reply.ServerPort ? QString::number(*reply.ServerPort) : QString()};
}

}  // namespace

QStringList WriteStatusLines(const QString& cardText, const Ipv4& readIp,
                             const WriteOutcome& outcome) {
  if (outcome.verdict == WriteOutcome::Verdict::Confirmed) {
    if (outcome.expected.CardIP != readIp) {
      return {QStringLiteral("%1: confirmed at %2").arg(cardText, Dotted(outcome.expected.CardIP))};
    }
    return {QStringLiteral("%1: confirmed").arg(cardText)};
  }
  if (!outcome.lastReply) {
    return {QStringLiteral("%1: not confirmed: no reply to the confirming reads").arg(cardText)};
  }
  QStringList names;
  for (const std::string& field : outcome.differingFields)
    names.push_back(QString::fromStdString(field));
  QStringList lines{QStringLiteral("%1: not confirmed: %2 differ%3")
                        .arg(cardText, names.join(QStringLiteral(", ")),
                             names.size() == 1 ? QStringLiteral("s") : QString())};
  for (const std::string& field : outcome.differingFields) {
    const ComparedValues values = Compared(field, outcome.expected, *outcome.lastReply);
    lines.push_back(
        QStringLiteral("  %1: written %2, card reports %3")
            .arg(QString::fromStdString(field), values.written,
                 values.reported.isEmpty() ? QStringLiteral("nothing") : values.reported));
  }
  return lines;
}

}  // namespace ledcard::ctl
