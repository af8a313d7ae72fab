#pragma once
// Standard output and standard error as UTF-8 lines. Each line is flushed at once so that a
// script reading a pipe sees a card's row when the card answers, not when the search ends.
#include <QString>

namespace ledcard::ctl {

void PrintLine(const QString& line);       // standard output
void PrintErrorLine(const QString& line);  // standard error

// A JSON string literal of the text, quotes included.
QString JsonString(const QString& text);
// A CSV field, quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

}  // namespace ledcard::ctl
