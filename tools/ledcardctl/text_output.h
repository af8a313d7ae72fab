#pragma once
// Standard output and standard error as UTF-8 lines. Standard output is flushed once per turn
// of the event loop (and at exit), so that a script reading a pipe sees a card's row when the
// card answers, not when the search ends, without a write per row.
//
// A write to standard output that fails (a full disk, a closed file) is remembered, and the
// program ends with a message and status 1 instead of reporting success over lost output.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <string>
#include <string_view>

#include "protocol/bytes.h"
#include "protocol/status.h"

namespace ledcard::ctl {

// Standard output in a buffer of its own size, so that a fleet's rows of one turn reach a pipe in
// a few writes rather than one per 4 KiB, and a pipe on Linux grown to hold a fleet's burst;
// before anything is written.
void EnlargeStandardOutputBuffer();

void PrintLine(const QString& line);       // standard output
void PrintLine(std::string_view utf8);     // standard output, a line already in UTF-8
void PrintLines(std::string_view utf8);    // the same, each line ending in its break
void PrintErrorLine(const QString& line);  // standard error

// Flushes standard output; ErrorKind::FileUnwritable with the reason when it or any line
// before could not be written.
Status FinishStandardOutput();

// Texts that come from the network (a card's model or domain) shown in a terminal: every
// control character as \xHH, so that none of them can move the cursor or change colours.
QString Printable(const QString& text);
// A CSV field: printable as above, a ' in front of a cell that starts with =, + , - or @ (so
// that a spreadsheet does not take it for a formula), quoted when it holds a comma or a quote.
QString CsvField(const QString& text);
// The same, appended to a line being built in UTF-8.
void AppendPrintable(std::string& out, std::string_view utf8);
void AppendCsvField(std::string& out, std::string_view utf8);

// "192.168.1.100"
QString Dotted(const Ipv4& address);

// Qt's JSON writer: one line, or indented over several lines (without the last line break);
// DEL and the C1 controls escaped too, as link::WithEveryControlEscaped does.
QString CompactJson(const QJsonObject& object);
QString IndentedJson(const QJsonObject& object);
QString IndentedJson(const QJsonArray& array);

}  // namespace ledcard::ctl
