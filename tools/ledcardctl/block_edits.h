#pragma once
// What `set` changes in a card's block: the fields of a JSON file, then Field=value pairs on
// top, and the block to write once they are applied to what the card reported.
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QStringList>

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
  QStringList pairs;  // Field=value, in the order given
  QSet<QString> fieldsGiven() const;
};

// Reads the file and checks every value on an empty block, so that a wrong name or value
// stops the command before any card is asked. The error names the field and why.
Parsed<BlockEdits> LoadEdits(const SetOptions& options);

// The card's block as its reply gave it, the edits applied, and the checks the window's
// submit makes: every field the write carries known (from the reply or the edits), choices
// inside their lists, numbers in range, the domain rules, a DNS server when the server is
// given by domain. CardMac is the MAC the card reported (or the --mac it was named by), which
// the write names it by.
Result<protocol::ParameterSet> PrepareWrite(const protocol::ParameterReply& reply,
                                            const BlockEdits& edits, const CardSelector& card);

}  // namespace ledcard::ctl
