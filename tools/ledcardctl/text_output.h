#pragma once
// Standard output and standard error as UTF-8 lines. Standard output is flushed once per turn
// of the event loop (and at exit), so that a script reading a pipe sees a card's row when the
// card answers, not when the search ends, without a write per row.
#include <QString>

namespace ledcard::ctl {

void PrintLine(const QString& line);       // standard output
void PrintErrorLine(const QString& line);  // standard error

// A JSON string literal of the text, quotes included.
QString JsonString(const QString& text);
// A CSV field, quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);

}  // namespace ledcard::ctl
