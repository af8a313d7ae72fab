#include "text_output.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <cstdio>

namespace ledcard::ctl {

namespace {

bool flushPending = false;

void FlushStandardOutput() {
  flushPending = false;
  std::fflush(stdout);
}

// Lines reach the system once per turn of the event loop, not one write each: a fleet's burst
// of answers, handed on one slice per turn, costs a few writes per slice, and a script reading
// the pipe still sees each row within the turn its card answered in.
void FlushSoon() {
  if (flushPending) return;
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    std::fflush(stdout);
    return;
  }
  flushPending = true;
  QTimer::singleShot(0, app, &FlushStandardOutput);
}

void WriteLine(std::FILE* stream, const QString& line) {
  const QByteArray bytes = line.toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
  std::fputc('\n', stream);
}

}  // namespace

void PrintLine(const QString& line) {
  WriteLine(stdout, line);
  FlushSoon();
}

void PrintErrorLine(const QString& line) {
  // What went before on standard output first, so that a terminal shows both in order.
  FlushStandardOutput();
  WriteLine(stderr, line);
  std::fflush(stderr);
}

QString JsonString(const QString& text) {
  QString out;
  out.reserve(text.size() + 2);
  out += QLatin1Char('"');
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '"':
        out += QLatin1String("\\\"");
        break;
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      default:
        if (c.unicode() < 0x20) {
          out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
          out += c;
        }
    }
  }
  out += QLatin1Char('"');
  return out;
}

QString CsvField(const QString& text) {
  const bool quote = text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')) ||
                     text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
  if (!quote) return text;
  QString escaped = text;
  escaped.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + escaped + QLatin1Char('"');
}

}  // namespace ledcard::ctl
