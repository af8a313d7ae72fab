#include "text_output.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>

#include "link/json_text.h"

#ifdef __linux__
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "console_text.h"
#include "protocol/printable_text.h"

namespace ledcard::ctl {

namespace {

std::optional<QString>& OutputFailure() {
  static std::optional<QString> failure;
  return failure;
}

QString ErrnoText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

void NoteFailure() {
  if (!OutputFailure())
    OutputFailure() = errno != 0 ? ErrnoText(errno) : QStringLiteral("write error");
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

// Characters to a console, UTF-8 bytes to a file or a pipe.
bool WriteText(std::FILE* stream, std::string_view utf8) {
  if (IsConsole(stream)) return WriteToConsole(stream, utf8);
  return std::fwrite(utf8.data(), 1, utf8.size(), stream) == utf8.size();
}

bool WriteLine(std::FILE* stream, const QString& line) {
  const QByteArray bytes = line.toUtf8() + '\n';
  errno = 0;
  const bool written = WriteText(
      stream, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  if (!written && stream == stdout) NoteFailure();
  return written;
}

// After a failed write the rest would be lost too; the failure is reported at the end.
void WriteStandardOutput(std::string_view utf8, bool lineBreak) {
  if (OutputFailure()) return;
  errno = 0;
  if (!WriteText(stdout, utf8) || (lineBreak && !WriteText(stdout, "\n"))) {
    NoteFailure();
    return;
  }
  FlushSoon();
}

QString WithoutLastBreak(const QByteArray& json) {
  QString text = QString::fromUtf8(link::WithEveryControlEscaped(json));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text;
}

}  // namespace

void EnlargeStandardOutputBuffer() {
  static constexpr std::size_t kOutputBufferBytes = 64 * 1024;
  std::setvbuf(stdout, nullptr, _IOFBF, kOutputBufferBytes);
#ifdef __linux__
  // A fleet's rows come faster than most readers read them: in a pipe of the usual 64 KiB,
  // every write of a burst would wait for the reader to catch up. Room for about 16,000 rows;
  // a pipe already larger is left so, and one that may not grow (a user's pipe quota) too.
  static constexpr int kPipeBytes = 1024 * 1024;
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) == 0 && S_ISFIFO(output.st_mode) &&
      ::fcntl(STDOUT_FILENO, F_GETPIPE_SZ) < kPipeBytes) {
    (void)::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
  }
#endif
}

void PrintLine(const QString& line) {
  // After a failed write the rest would be lost too; the failure is reported at the end.
  if (OutputFailure()) return;
  if (WriteLine(stdout, line)) FlushSoon();
}

void PrintLine(std::string_view utf8) { WriteStandardOutput(utf8, true); }

void PrintLines(std::string_view utf8) { WriteStandardOutput(utf8, false); }

void PrintErrorLine(const QString& line) {
  // What went before on standard output first, so that a terminal shows both in order.
  if (!OutputFailure()) FlushStandardOutput();
  WriteLine(stderr, line);
  std::fflush(stderr);
}

Status FinishStandardOutput() {
  errno = 0;
  if (!OutputFailure() && (std::fflush(stdout) != 0 || std::ferror(stdout))) NoteFailure();
  if (!OutputFailure()) return Status::Done();
  const QString message = QStringLiteral("cannot write standard output: ") + *OutputFailure();
  return Error{ErrorKind::FileUnwritable, {}, message.toStdString()};
}

namespace {

constexpr std::array<bool, 256> CsvAttention() {
  std::array<bool, 256> attention = protocol::ControlStartBytes();
  attention[static_cast<unsigned char>(',')] = true;
  attention[static_cast<unsigned char>('"')] = true;
  return attention;
}
constexpr std::array<bool, 256> kCsvAttention = CsvAttention();

bool AnyOf(const std::array<bool, 256>& table, std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [&table](char c) { return table[static_cast<unsigned char>(c)]; });
}

bool StartsLikeFormula(std::string_view cell) {
  if (cell.empty()) return false;
  switch (cell.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
      return true;
    default:
      return false;
  }
}

}  // namespace

void AppendPrintable(std::string& out, std::string_view utf8) {
  protocol::AppendEscapedControls(out, utf8);
}

void AppendCsvField(std::string& out, std::string_view utf8) {
  if (!AnyOf(kCsvAttention, utf8)) {
    if (StartsLikeFormula(utf8)) out += '\'';
    out.append(utf8);
    return;
  }
  std::string cell;
  AppendPrintable(cell, utf8);
  if (StartsLikeFormula(cell)) cell.insert(cell.begin(), '\'');
  if (cell.find_first_of(",\"") == std::string::npos) {
    out += cell;
    return;
  }
  out += '"';
  for (const char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

QString Printable(const QString& text) {
  std::string out;
  AppendPrintable(out, text.toStdString());
  return QString::fromStdString(out);
}

QString CsvField(const QString& text) {
  std::string out;
  AppendCsvField(out, text.toStdString());
  return QString::fromStdString(out);
}

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

QString CompactJson(const QJsonObject& object) {
  return WithoutLastBreak(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

QString IndentedJson(const QJsonObject& object) {
  return WithoutLastBreak(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

QString IndentedJson(const QJsonArray& array) {
  // Qt writes an empty array over two lines.
  if (array.isEmpty()) return QStringLiteral("[]");
  return WithoutLastBreak(QJsonDocument(array).toJson(QJsonDocument::Indented));
}

}  // namespace ledcard::ctl
