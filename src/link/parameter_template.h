#pragma once
// A parameter file: the panel's block saved as the JSON of `ledcardctl get --json`, and read
// back into the panel of the same card or of another. Reading never writes a card; it says
// which fields the panel takes from the file.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

#include "protocol/bytes.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"

namespace ledcard::link {

// The text of a parameter file holding every field of `values` but the ones `leftOut` names
// (identity fields the panel does not show).
QByteArray ParameterTemplateText(const protocol::ParameterSet& values, const QStringList& leftOut);

struct ParameterTemplate {
  protocol::ParameterSet values;  // the file's fields on an empty block
  QStringList fields;             // the fields the panel takes, in the panel's order
};

// Reads a parameter file for the panel of the card `panelCardMac` (nothing: no card shown).
// The panel takes every field the file gives a value, except the ones a card reports and a
// write never carries (CardMac, FirmwareVersion, InternalCode) and, unless the file is of the
// same card (its CardMac is the panel's), the card IP: a template never moves a second card
// onto the first one's address. A null leaves the panel's value.
// An error with an empty field: the text is no JSON object. Otherwise the error names the
// first field, in the panel's order, that no card block has (an unknown name) or whose value
// is wrong; nothing of the file is then taken.
Result<ParameterTemplate> ReadParameterTemplate(const QByteArray& text,
                                                const std::optional<MacBytes>& panelCardMac);

}  // namespace ledcard::link
