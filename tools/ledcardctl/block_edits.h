#pragma once
// What `set` changes in a card's block: the fields of a JSON file, then Field=value pairs on
// top, and the block to write once they are applied to what the card reported.
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "command_line.h"
#include "protocol/bytes.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"

namespace ledcard::ctl {

struct BlockEdits {
  // The file's fields, without the read-only ones (a backup carries them; a write never
  // does) and without nulls (the backup had no value there; the card's stays).
  QJsonObject fileFields;
  // The card the file is of: its CardMac, when it names one.
  std::optional<MacBytes> fileCardMac;
  QStringList pairs;         // Field=value, in the order given
  bool withAddress = false;  // --with-address
  bool force = false;        // --force
  QSet<QString> fieldsGiven() const;
  QSet<QString> fieldsOfPairs() const;
};

// Reads the file and checks every value on an empty block, so that a wrong name or value
// stops the command before any card is asked; so does a server domain pair too long for its
// frame, and an automatic DNS given with the IP set by hand. The error names the field and
// why: a value's own kind and field (with "--file FILE: " before the message of one from the
// file), FileUnreadable or FileNotValid for the file itself, Usage for a pair of a read-only
// field.
Result<BlockEdits> LoadEdits(const SetOptions& options);

struct PreparedWrite {
  protocol::ParameterSet values;  // what the write carries; CardMac is the card's MAC, which the
                                  // write names the card by
  // What the write keeps of the card's own although the file named it, one line each, for
  // standard error: the card's addresses when the file is of another card, the card's domain
  // when the write does not carry the file's.
  QStringList notes;
};

// What becomes of the notes: printed on standard error ("ledcardctl: CARD: ..."), or only
// handed back for the caller to print.
enum class Notes { Print, Keep };

// The card's block as its reply gave it, the edits applied, and the checks the window's
// submit makes: every field the write carries known (from the reply or the edits), choices
// inside their lists, numbers in range, the domain rules, a DNS server when the server is
// given by domain, nothing the card would not hold as written (an automatic DNS with the IP
// set by hand; a domain given by a pair while the server is given by IP). Then:
//  - a file of another card (its CardMac is not the card's, or it names none) does not move
//    this card: its CardIP, SubnetMask and Gateway are kept as the card reported them unless
//    `edits.withAddress`, and a note says so. Pairs are written as given.
//  - a file's domain that the write cannot carry (the server given by IP) is kept as the
//    card's, with a note, unless it is too long for its frame (refused, DomainTooLong).
//  - values that may leave the card unreachable that the card does not already hold
//    (protocol::NewAddressConcerns) are refused (ErrorKind::Unreachable) unless `edits.force`.
Result<PreparedWrite> PrepareWrite(const protocol::ParameterReply& reply, const BlockEdits& edits,
                                   const CardSelector& card, Notes notes = Notes::Print);

}  // namespace ledcard::ctl
