#include "block_edits.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "link/parameter_json.h"
#include "protocol/address_concerns.h"
#include "protocol/held_as_written.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

// Shown by a reply, never written: the write names the card by the MAC it reported.
const QStringList& ReadOnlyFields() { return link::ReportedOnlyFieldNames(); }

// The one field a write may not carry: the domain goes out only with a server given by domain.
bool CarriedByTheWrite(const QString& field, const protocol::ParameterSet& values) {
  return field != QStringLiteral("ServerDomain") || values.ServerByDomain;
}

// Cuts at the first "=", so "ServerDomain=x=y" gives "ServerDomain". Without one, indexOf returns
// -1 and left(-1) returns the whole text.
QString FieldOf(const QString& pair) { return pair.left(pair.indexOf(QLatin1Char('='))); }

Error Refusal(ErrorKind kind, const QString& field, const QString& message) {
  return Error{kind, field.toStdString(), message.toStdString()};
}

Status ApplyEdits(const BlockEdits& edits, protocol::ParameterSet& values) {
  if (Status applied = link::ApplyJson(edits.fileFields, values); !applied) return applied;
  for (const QString& pair : edits.pairs) {
    if (Status applied = link::ApplyAssignment(pair, values); !applied) return applied;
  }
  return Status::Done();
}

// A card's block as JSON is about a kilobyte; a larger file is not one (and /dev/zero would
// never end).
constexpr qint64 kMaxFileBytes = 1024 * 1024;

struct FileContent {
  QJsonObject fields;
  std::optional<MacBytes> cardMac;
};

// "-" stands for standard input, as it does for most programs that read a file.
bool IsStandardInput(const QString& path) { return path == QLatin1String("-"); }

// The file as the messages name it.
QString FileName(const QString& path) {
  return IsStandardInput(path) ? QStringLiteral("- (standard input)") : path;
}

// What is wrong with the file given as `given`: its path is the error's.
Error FileError(ErrorKind kind, const QString& given, const QString& message) {
  return Error{kind, {}, message.toStdString(), given.toStdString()};
}

// At most kMaxFileBytes + 1 bytes: one more than a block may take tells that it is too large.
// A pipe may hand its bytes over in pieces.
Result<QByteArray> ReadFileBytes(const QString& given, const QString& path) {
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
      return FileError(ErrorKind::FileUnreadable, given,
                       QStringLiteral("--file %1 cannot be read: %2")
                           .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
    }
    return content;
  }
  QFile file(given);
  if (!file.open(QIODevice::ReadOnly)) {
    return FileError(ErrorKind::FileUnreadable, given,
                     QStringLiteral("--file %1 cannot be read: %2").arg(path, file.errorString()));
  }
  while (content.size() <= kMaxFileBytes) {
    const QByteArray piece = file.read(kMaxFileBytes + 1 - content.size());
    if (piece.isEmpty()) break;
    content += piece;
  }
  if (file.error() != QFileDevice::NoError) {
    return FileError(ErrorKind::FileUnreadable, given,
                     QStringLiteral("--file %1 cannot be read: %2").arg(path, file.errorString()));
  }
  return content;
}

Result<FileContent> ReadFileFields(const QString& given) {
  const QString path = FileName(given);
  const Result<QByteArray> read = ReadFileBytes(given, path);
  if (!read) return read.error();
  const QByteArray& content = *read;
  if (content.size() > kMaxFileBytes) {
    return FileError(
        ErrorKind::FileNotValid, given,
        QStringLiteral("--file %1 is larger than 1 MiB; it must hold one JSON object of fields, "
                       "as \"ledcardctl get --json\" prints it")
            .arg(path));
  }
  QJsonParseError parseError;
  const QJsonDocument document = QJsonDocument::fromJson(content, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return FileError(ErrorKind::FileNotValid, given,
                     QStringLiteral("--file %1 is not valid JSON: %2 at byte %3")
                         .arg(path, parseError.errorString())
                         .arg(parseError.offset));
  }
  if (!document.isObject()) {
    return FileError(
        ErrorKind::FileNotValid, given,
        QStringLiteral(
            "--file %1 must hold one JSON object of fields, as \"ledcardctl get --json\" prints it")
            .arg(path));
  }
  FileContent file;
  file.fields = document.object();
  // The card the file is of: a backup names it. A MAC that does not parse names none.
  MacBytes mac{};
  if (ParseMacText(file.fields.value(QStringLiteral("CardMac")).toString().toStdString(), mac)) {
    file.cardMac = mac;
  }
  QJsonObject& fields = file.fields;
  for (const QString& field : ReadOnlyFields()) fields.remove(field);
  for (const QString& key : fields.keys()) {
    if (fields.value(key).isNull()) fields.remove(key);
  }
  return file;
}

// The fields that say where a card is on the network: a file of another card does not move
// this one onto that card's address.
const QStringList& AddressFields() {
  static const QStringList fields{QStringLiteral("CardIP"), QStringLiteral("SubnetMask"),
                                  QStringLiteral("Gateway")};
  return fields;
}

Ipv4 protocol::ParameterSet::*AddressMember(const QString& field) {
  if (field == QLatin1String("CardIP")) return &protocol::ParameterSet::CardIP;
  if (field == QLatin1String("SubnetMask")) return &protocol::ParameterSet::SubnetMask;
  return &protocol::ParameterSet::Gateway;
}

const std::optional<Ipv4>& ReportedAddress(const protocol::ParameterReply& reply,
                                           const QString& field) {
  if (field == QLatin1String("CardIP")) return reply.CardIP;
  if (field == QLatin1String("SubnetMask")) return reply.SubnetMask;
  return reply.Gateway;
}

QString JoinedNames(const QStringList& names) {
  if (names.size() < 2) return names.join(QString());
  return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
         names.back();
}

// Puts the card's own addresses back over those of a file of another card; the fields kept,
// and the note that says so.
QStringList KeepCardsAddress(const protocol::ParameterReply& reply, const BlockEdits& edits,
                             const std::optional<MacBytes>& cardMac, protocol::ParameterSet& values,
                             QStringList& notes) {
  const bool sameCard = edits.fileCardMac && cardMac && *edits.fileCardMac == *cardMac;
  if (sameCard || edits.withAddress) return {};
  const QSet<QString> pairs = edits.fieldsOfPairs();
  QStringList kept;
  QStringList changed;
  for (const QString& field : AddressFields()) {
    if (!edits.fileFields.contains(field) || pairs.contains(field)) continue;
    kept.append(field);
    Ipv4& value = values.*AddressMember(field);
    const std::optional<Ipv4>& reported = ReportedAddress(reply, field);
    if (reported && *reported == value) continue;
    changed.append(field);
    if (reported) value = *reported;
  }
  if (changed.isEmpty()) return kept;
  const QString whose = edits.fileCardMac
                            ? QStringLiteral("the file is of the card %1, not of this one")
                                  .arg(QString::fromStdString(MacText(*edits.fileCardMac)))
                            : QStringLiteral("the file names no card (it has no CardMac)");
  notes.append(QStringLiteral("%1 kept as the card reports %2: %3; give --with-address to "
                              "write the file's")
                   .arg(JoinedNames(kept),
                        kept.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"), whose));
  return kept;
}

// A file's domain that the write would not carry is left as the card's; a pair's is refused,
// and so is one too long for its frame.
Status KeepOrRefuseDomain(const protocol::ParameterReply& reply, const BlockEdits& edits,
                          protocol::ParameterSet& values, QStringList& notes) {
  const std::string_view reported =
      reply.ServerDomain ? reply.ServerDomain->view() : std::string_view();
  if (values.ServerByDomain || !protocol::DomainChanged(values, reported)) return Status::Done();
  const Result<std::string_view> bytes = protocol::DomainBytesToWrite(values);
  const bool tooLong = !bytes && bytes.error().kind == ErrorKind::DomainTooLong;
  if (tooLong || edits.fieldsOfPairs().contains(QStringLiteral("ServerDomain"))) {
    return protocol::CheckDomainHeldAsWritten(values, reported);
  }
  values.ServerDomain = reply.ServerDomain ? reply.ServerDomain->text() : std::string();
  values.ServerDomainBytes = protocol::DomainBytesToKeep(reported);
  notes.append(QStringLiteral(
      "ServerDomain kept as the card reports it: a write carries the domain only with the "
      "server given by domain (ServerByDomain=true)"));
  return Status::Done();
}

}  // namespace

QSet<QString> BlockEdits::fieldsGiven() const {
  QSet<QString> names = fieldsOfPairs();
  for (auto it = fileFields.begin(); it != fileFields.end(); ++it) names.insert(it.key());
  return names;
}

QSet<QString> BlockEdits::fieldsOfPairs() const {
  QSet<QString> names;
  for (const QString& pair : pairs) names.insert(FieldOf(pair));
  return names;
}

Result<BlockEdits> LoadEdits(const SetOptions& options) {
  BlockEdits edits;
  edits.withAddress = options.withAddress;
  edits.force = options.force;
  if (!options.file.isEmpty()) {
    const Result<FileContent> content = ReadFileFields(options.file);
    if (!content) return content.error();
    edits.fileFields = content->fields;
    edits.fileCardMac = content->cardMac;
  }
  for (const QString& pair : options.pairs) {
    if (ReadOnlyFields().contains(FieldOf(pair))) {
      return Refusal(ErrorKind::Usage, FieldOf(pair),
                     QStringLiteral("%1 cannot be written: the card reports it, and a write names "
                                    "the card by the MAC it reported")
                         .arg(FieldOf(pair)));
    }
  }
  edits.pairs = options.pairs;
  protocol::ParameterSet scratch;
  Status checked = ApplyEdits(edits, scratch);
  // What no card would hold, whatever it reports: refused before any card is asked. (A file's
  // domain may be the card's own, which is never written back: it is judged against the
  // card's reply.)
  const QSet<QString> given = edits.fieldsGiven();
  if (checked && edits.fieldsOfPairs().contains(QStringLiteral("ServerDomain"))) {
    if (Result<std::string_view> domain = protocol::DomainBytesToWrite(scratch);
        !domain && domain.error().kind == ErrorKind::DomainTooLong) {
      checked = domain.error();
    }
  }
  if (checked && given.contains(QStringLiteral("DnsManual")) &&
      given.contains(QStringLiteral("IpConfigMode"))) {
    checked = protocol::CheckDnsHeldAsWritten(scratch);
  }
  if (!checked) {
    Error error = checked.error();
    const QString field = QString::fromStdString(error.field);
    const bool fromFile =
        edits.fileFields.contains(field) && !edits.fieldsOfPairs().contains(field);
    if (fromFile) {
      error.message =
          QStringLiteral("--file %1: ").arg(FileName(options.file)).toStdString() + error.message;
      error.path = options.file.toStdString();
    }
    return error;
  }
  return edits;
}

Result<PreparedWrite> PrepareWrite(const protocol::ParameterReply& reply, const BlockEdits& edits,
                                   const CardSelector& card, Notes notes) {
  PreparedWrite prepared;
  protocol::ParameterSet& values = prepared.values;
  protocol::ApplyReply(values, reply);
  if (const Status applied = ApplyEdits(edits, values); !applied) return applied.error();

  std::optional<MacBytes> cardMac = reply.CardMac;
  if (!cardMac && card.by == CardSelector::By::Mac) cardMac = card.mac;

  // Fields the write keeps as the card reported them are known only when it reported them.
  QSet<QString> known = edits.fieldsGiven();
  for (const QString& field : KeepCardsAddress(reply, edits, cardMac, values, prepared.notes)) {
    known.remove(field);
  }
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

  if (!cardMac) {
    return Refusal(ErrorKind::Incomplete, QStringLiteral("CardMac"),
                   QStringLiteral("CardMac is unknown: the card's reply carried no MAC, and the "
                                  "write must name the card by it"));
  }
  values.CardMac = *cardMac;

  if (const Status domain = KeepOrRefuseDomain(reply, edits, values, prepared.notes); !domain) {
    return domain.error();
  }
  if (const Status valid = protocol::ValidateForWrite(values); !valid) return valid.error();
  if (!edits.force) {
    const std::vector<protocol::AddressConcern> concerns =
        protocol::NewAddressConcerns(values, &reply);
    if (!concerns.empty()) {
      return Error{ErrorKind::Unreachable, concerns.front().field,
                   protocol::AddressConcernsText(concerns) +
                       "; after this write the card may not be reachable: give --force to "
                       "write it all the same"};
    }
  }
  if (notes == Notes::Print) {
    for (const QString& note : prepared.notes) {
      PrintErrorLine(QStringLiteral("ledcardctl: %1: %2").arg(card.text, note));
    }
  }
  return prepared;
}

}  // namespace ledcard::ctl
