#pragma once
// The status lines of `set`, one per card, and below a write that was not confirmed the
// fields the write carried that the card last reported otherwise, or not at all.
#include <QString>
#include <QStringList>

#include "card_client.h"

namespace ledcard::ctl {

// `cardText` is the --ip or --mac text as given; `readIp` the IP the card reported before the
// write.
QStringList WriteStatusLines(const QString& cardText, const Ipv4& readIp,
                             const WriteOutcome& outcome);

}  // namespace ledcard::ctl
