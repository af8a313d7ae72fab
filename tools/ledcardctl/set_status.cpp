#include "set_status.h"

namespace ledcard::ctl {

namespace {

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

}  // namespace

QStringList WriteStatusLines(const QString& cardText, const Ipv4& readIp,
                             const WriteOutcome& outcome) {
  if (outcome.verdict == WriteOutcome::Verdict::Confirmed) {
    if (outcome.written.CardIP != readIp) {
      return {QStringLiteral("%1: confirmed at %2").arg(cardText, Dotted(outcome.written.CardIP))};
    }
    return {QStringLiteral("%1: confirmed").arg(cardText)};
  }
  if (!outcome.lastReply) {
    return {QStringLiteral("%1: not confirmed: no reply to the confirming reads").arg(cardText)};
  }
  QStringList names;
  for (const protocol::FieldDifference& difference : outcome.differences)
    names.push_back(QString::fromStdString(difference.Field));
  QStringList lines{QStringLiteral("%1: not confirmed: %2 differ%3")
                        .arg(cardText, names.join(QStringLiteral(", ")),
                             names.size() == 1 ? QStringLiteral("s") : QString())};
  for (const protocol::FieldDifference& difference : outcome.differences) {
    lines.push_back(QStringLiteral("  %1: written %2, card reports %3")
                        .arg(QString::fromStdString(difference.Field),
                             QString::fromStdString(difference.Written),
                             difference.Missing ? QStringLiteral("nothing")
                                                : QString::fromStdString(difference.Reported)));
  }
  return lines;
}

}  // namespace ledcard::ctl
