#pragma once
// JSON text as the client and the parameter files write it: escaped as Qt's JSON writer escapes
// (the quote, the backslash and the C0 controls), and DEL and the C1 controls (U+0080 to
// U+009F) as \u007f, \u0080 ... \u009f too, which Qt's writer leaves as they are: a terminal
// that shows the text may act on them as on ESC.
#include <QByteArray>
#include <string>
#include <string_view>

namespace ledcard::link {

// What Qt's writer gave, with DEL and the C1 controls escaped. Outside its strings a JSON text
// holds none of them, and no other character's UTF-8 holds their bytes.
QByteArray WithEveryControlEscaped(const QByteArray& json);

// `utf8` as a JSON string, quotes and all, appended to `out`: for rows written as fast as the
// replies arrive, without a QJsonObject.
void AppendJsonString(std::string& out, std::string_view utf8);

}  // namespace ledcard::link
