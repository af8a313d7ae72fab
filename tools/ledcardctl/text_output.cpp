#include "text_output.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ledcard::ctl {

namespace {

std::optional<QString>& OutputFailure() {
  static std::optional<QString> failure;
  return failure;
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void NoteFailure() {
  if (!OutputFailure()) OutputFailure() = errno != 0 ? ErrnoText(errno) : QStringLiteral("write error");
}

// Standard output reaches the system once per turn of the event loop, not once a line: a
// fleet's burst of answers, handed on one slice per turn, costs a few writes a slice, and a
// script reading the pipe still sees each row within the turn its card answered in.
bool flushPending = false;

void FlushStandardOutput() {
  flushPending = false;
  errno = 0;
  if (std::fflush(stdout) != 0) NoteFailure();
}

void FlushSoon() {
  if (flushPending) return;
  const QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() != app->thread()) {
    FlushStandardOutput();
    return;
  }
  flushPending = true;
  QTimer::singleShot(0, app, &FlushStandardOutput);
}

bool WriteLine(std::FILE* stream, const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  errno = 0;
  const bool written =
      std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
      static_cast<std::size_t>(bytes.size());
  if (!written && stream == stdout) NoteFailure();
  return written;
}

QString WithoutLastBreak(const QByteArray& json) {
  QString text = QString::fromUtf8(json);
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

bool IsControl(char16_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

void PrintLine(const QString& line) {
  // After a failed write the rest would be lost too; the failure is reported at the end.
  if (OutputFailure()) return;
  if (WriteLine(stdout, line)) FlushSoon();
}

void PrintErrorLine(const QString& line) {
  // What went before on standard output first, so that a terminal shows both in order.
  if (!OutputFailure()) FlushStandardOutput();
  WriteLine(stderr, line);
  std::fflush(stderr);
}

std::optional<QString> FinishStandardOutput() {
  errno = 0;
  if (!OutputFailure() && (std::fflush(stdout) != 0 || std::ferror(stdout))) NoteFailure();
  return OutputFailure();
}

QString Printable(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (const QChar c : text) {
    if (IsControl(c.unicode())) {
      out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
    } else {
      out += c;
    }
  }
  return out;
}

QString CsvField(const QString& text) {
  QString cell = Printable(text);
  if (!cell.isEmpty() && QStringLiteral("=+-@").contains(cell.front())) {
    cell.prepend(QLatin1Char('\''));
  }
  const bool quote = cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"'));
  if (!quote) return cell;
  cell.replace(QLatin1String("\""), QLatin1String("\"\""));
  return QLatin1Char('"') + cell + QLatin1Char('"');
}

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

QString CompactJson(const QJsonObject& object) {
  return WithoutLastBreak(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString IndentedJson(const QJsonObject& object) {
  return WithoutLastBreak(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString IndentedJson(const QJsonArray& array) {
  return WithoutLastBreak(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

}  // namespace ledcard::ctl
