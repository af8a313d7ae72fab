#pragma once
// The outcome of `set` for one card: its status line (and below a write that was not
// confirmed the compared fields that differ, written against reported), or its JSON object.
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "command_line.h"
#include "link/conversation_types.h"

namespace ledcard::ctl {

// What became of one card of a `set`.
struct CardOutcome {
  enum class Status {
    Confirmed,
    NotConfirmed,
    NoAnswer,
    Refused,
    NetworkError,
    Interrupted,
    NotBegun,  // the run stopped (a failed send) before the card's turn
    // apply:
    Unchanged,    // it held the fields: not written
    Changed,      // it differed, was written and confirmed
    WouldChange,  // --check: it differs; nothing was written
  };
  Status status = Status::NoAnswer;
  QString reason;                           // why, for every status but Confirmed
  std::optional<Ipv4> ipBefore;             // the IP the card reported before the write
  std::optional<MacBytes> mac;              // the card's MAC, once known
  std::optional<link::WriteVerdict> write;  // the write's verdict, once it was sent
  QString sentTo;                           // where the write went (or the read, before it)
  // apply: the fields where the card differed from what was asked, as it reported them
  // (`reported`) and as asked (`written`); nothing for set.
  std::optional<std::vector<protocol::FieldDifference>> changes;
};

// The verdict of a write that was sent, with its reason.
CardOutcome::Status StatusOf(const link::WriteVerdict& verdict);
QString ReasonOf(const link::WriteVerdict& verdict);

// `card.text` stands for the card, as given.
QStringList StatusLines(const CardSelector& card, const CardOutcome& outcome);
QJsonObject OutcomeJson(const CardSelector& card, const CardOutcome& outcome);

}  // namespace ledcard::ctl
