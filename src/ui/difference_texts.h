#pragma once
// A confirming reply's differences from a write, in the operator's words: each field by the
// caption beside its control, with what was written and what the card reported, a choice by
// its entry's text ("Scan Mode: written 1/8 (B), reported 1/16 (A)") rather than its position.
#include <QString>
#include <QStringList>
#include <string_view>
#include <vector>

#include "protocol/write_check.h"

namespace ledcard::i18n {
class LanguageState;
}

namespace ledcard::ui {

struct DifferenceTexts {
  QString first;      // the first difference with its values; empty when there is none
  QStringList lines;  // every difference, one line each
  QString all;        // the lines joined one a line, for a tooltip
};

DifferenceTexts DescribeDifferences(const i18n::LanguageState& languages,
                                    const std::vector<protocol::FieldDifference>& differences);

// One difference: "Pixels Height: written 64, reported 32", "Server Port: written 6123, not
// reported".
QString DifferenceLine(const i18n::LanguageState& languages,
                       const protocol::FieldDifference& difference);

// A field's value as the panel shows it: a choice's entry, the configuration mode's, the DNS
// mode's and the server choice's captions; numbers, addresses and texts as they are.
QString FieldValueText(const i18n::LanguageState& languages, std::string_view field,
                       const std::string& value);

}  // namespace ledcard::ui
