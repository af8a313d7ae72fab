#include "block_edits.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/parameter_json.h"

namespace ledcard::ctl {

namespace {

// Shown by a reply, never written: the write names the card by the MAC it reported.
const QStringList& ReadOnlyFields() { return link::ReportedOnlyFieldNames(); }

// The one field a write may not carry: the domain goes out only with a server given by domain.
bool CarriedByTheWrite(const QString& field, const protocol::ParameterSet& values) {
  return field != QStringLiteral("ServerDomain") || values.ServerByDomain;
}

QString FieldOf(const QString& pair) { return pair.left(pair.indexOf(QLatin1Char('='))); }

Error Refusal(ErrorKind kind, const QString& field, const QString& message) {
  return Error{kind, field.toStdString(), message.toStdString()};
}

std::optional<Error> ApplyEdits(const BlockEdits& edits, protocol::ParameterSet& values) {
  if (auto error = link::ApplyJson(edits.fileFields, values)) return error;
  for (const QString& pair : edits.pairs) {
    if (auto error = link::ApplyAssignment(pair, values)) return error;
  }
  return std::nullopt;
}

// A card's block as JSON is about a kilobyte; a larger file is not one (and /dev/zero would
// never end).
constexpr qint64 kMaxFileBytes = 1024 * 1024;

// "-" stands for standard input, as it does for most programs that read a file.
bool IsStandardInput(const QString& path) { return path == QLatin1String("-"); }

// The file as the messages name it.
QString FileName(const QString& path) {
  return IsStandardInput(path) ? QStringLiteral("- (standard input)") : path;
}

// At most kMaxFileBytes + 1 bytes: one more than a block may take tells that it is too large.
// A pipe may hand its bytes over in pieces.
Parsed<QByteArray> ReadFileBytes(const QString& given, const QString& path) {
  QByteArray content;
  if (IsStandardInput(given)) {
    // Read by the C library: Qt's file on a Windows pipe takes its end for an error.
    char piece[16 * 1024];
    std::size_t read = 0;
    do {
      read = std::fread(piece, 1, sizeof piece, stdin);
      content.append(piece, static_cast<qsizetype>(read));
    } while (read == sizeof piece && content.size() <= kMaxFileBytes);
    if (std::ferror(stdin)) {
      return Parsed<QByteArray>::Fail(QStringLiteral("--file %1 cannot be read: %2")
                                          .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return {content, {}};
  }
  QFile file(given);
  if (!file.open(QIODevice::ReadOnly)) {
    return Parsed<QByteArray>::Fail(
        QStringLiteral("--file %1 cannot be read: %2").arg(path, file.errorString()));
  }
  while (content.size() <= kMaxFileBytes) {
    const QByteArray piece = file.read(kMaxFileBytes + 1 - content.size());
    if (piece.isEmpty()) break;
    content += piece;
  }
  if (file.error() != QFileDevice::NoError) {
    return Parsed<QByteArray>::Fail(
        QStringLiteral("--file %1 cannot be read: %2").arg(path, file.errorString()));
  }
  return {content, {}};
}

Parsed<QJsonObject> ReadFileFields(const QString& given) {
  const QString path = FileName(given);
  const Parsed<QByteArray> read = ReadFileBytes(given, path);
  if (!read) return Parsed<QJsonObject>::Fail(read.error);
  const QByteArray& content = *read.value;
  if (content.size() > kMaxFileBytes) {
    return Parsed<QJsonObject>::Fail(
        QStringLiteral("--file %1 is larger than 1 MiB; it must hold one JSON object of fields, "
                       "as \"ledcardctl get --json\" prints it")
            .arg(path));
  }
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return Parsed<QJsonObject>::Fail(QStringLiteral("--file %1 is not valid JSON: %2 at byte %3")
                                         .arg(path, parseError.errorString())
                                         .arg(parseError.offset));
  }
  if (!document.isObject()) {
    return Parsed<QJsonObject>::Fail(
        QStringLiteral(
            "--file %1 must hold one JSON object of fields, as \"ledcardctl get --json\" prints it")
            .arg(path));
  }
  QJsonObject fields = document.object();
  for (const QString& field : ReadOnlyFields()) fields.remove(field);
  for (const QString& key : fields.keys()) {
    if (fields.value(key).isNull()) fields.remove(key);
  }
  return {fields, {}};
}

}  // namespace

QSet<QString> BlockEdits::fieldsGiven() const {
  QSet<QString> names;
  for (auto it = fileFields.begin(); it != fileFields.end(); ++it) names.insert(it.key());
  for (const QString& pair : pairs) names.insert(FieldOf(pair));
  return names;
}

Parsed<BlockEdits> LoadEdits(const SetOptions& options) {
  BlockEdits edits;
  if (!options.file.isEmpty()) {
    const Parsed<QJsonObject> fields = ReadFileFields(options.file);
    if (!fields) return Parsed<BlockEdits>::Fail(fields.error);
    edits.fileFields = *fields.value;
  }
  for (const QString& pair : options.pairs) {
    if (ReadOnlyFields().contains(FieldOf(pair))) {
      return Parsed<BlockEdits>::Fail(
          QStringLiteral("%1 cannot be written: the card reports it, and a write names the card "
                         "by the MAC it reported")
              .arg(FieldOf(pair)));
    }
  }
  edits.pairs = options.pairs;
  protocol::ParameterSet scratch;
  if (auto error = ApplyEdits(edits, scratch)) {
    const QString where = edits.fileFields.contains(QString::fromStdString(error->field))
                              ? QStringLiteral("--file %1: ").arg(FileName(options.file))
                              : QString();
    return Parsed<BlockEdits>::Fail(where + QString::fromStdString(error->message));
  }
  return {edits, {}};
}

Result<protocol::ParameterSet> PrepareWrite(const protocol::ParameterReply& reply,
                                            const BlockEdits& edits, const CardSelector& card) {
  protocol::ParameterSet values;
  protocol::ApplyReply(values, reply);
  if (auto error = ApplyEdits(edits, values)) return *error;

  QSet<QString> known = edits.fieldsGiven();
  const QJsonObject carried = link::ReplyToJson(reply);
  for (auto it = carried.begin(); it != carried.end(); ++it) known.insert(it.key());

  // A field the write carries is written as known, never as a made-up default: a card whose
  // reply lacked the configuration or the DNS frame would otherwise be switched to values
  // nobody chose.
  for (const QString& field : link::ParameterFieldNames()) {
    if (known.contains(field) || ReadOnlyFields().contains(field) ||
        !CarriedByTheWrite(field, values)) {
      continue;
    }
    return Refusal(ErrorKind::Incomplete, field,
                   QStringLiteral("%1 is unknown: the card's reply did not carry it; give %1=VALUE")
                       .arg(field));
  }

  MacBytes cardMac = card.mac;
  if (reply.CardMac) {
    cardMac = *reply.CardMac;
  } else if (card.by == CardSelector::By::Ip) {
    return Refusal(ErrorKind::Incomplete, QStringLiteral("CardMac"),
                   QStringLiteral("CardMac is unknown: the card's reply carried no MAC, and the "
                                  "write must name the card by it"));
  }
  values.CardMac = cardMac;

  if (auto error = protocol::ValidateForWrite(values)) return *error;
  return values;
}

}  // namespace ledcard::ctl
