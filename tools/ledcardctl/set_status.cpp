#include "set_status.h"

namespace ledcard::ctl {

namespace {

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

QString SilenceText(link::SilenceReason reason) {
  switch (reason) {
    case link::SilenceReason::SwitchedToDhcp:
      return QStringLiteral("; the write switched the card to DHCP and it was not found again "
                            "by its MAC: search for it");
    case link::SilenceReason::LeftTheSubnet:
      return QStringLiteral("; the write moved the card out of the local subnet and it could "
                            "not be read there: choose --local on its new subnet");
    case link::SilenceReason::None:
      break;
  }
  return QString();
}

}  // namespace

QStringList WriteStatusLines(const QString& cardText, const Ipv4& readIp,
                             const WriteOutcome& outcome) {
  if (outcome.verdict == WriteOutcome::Verdict::Confirmed) {
    const QString at = outcome.answeredAt.isEmpty() ? Dotted(outcome.written.CardIP)
                                                    : outcome.answeredAt;
    if (at != Dotted(readIp)) return {QStringLiteral("%1: confirmed at %2").arg(cardText, at)};
    return {QStringLiteral("%1: confirmed").arg(cardText)};
  }
  if (!outcome.lastReply) {
    return {QStringLiteral("%1: not confirmed: no reply to the confirming reads%2")
                .arg(cardText, SilenceText(outcome.silence))};
  }
  QStringList names;
  for (const protocol::FieldDifference& difference : outcome.differences) {
    names.push_back(QString::fromStdString(difference.Field));
  }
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
