#include "link/parameter_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include "link/json_text.h"
#include "protocol/bytes.h"
#include "protocol/card_text.h"
#include "protocol/scan_modes.h"

namespace ledcard::link {

namespace {

using protocol::ParameterSet;

// How each field is held in the block; the JSON form follows from it.
struct IndexField {
  // An index into an item list; -1, or any number outside the list, stands for nothing chosen.
  int ParameterSet::*member;
  // The length of the item list: a valid index runs from 0 to entries - 1.
  int entries;
};
struct Number16Field {
  std::uint16_t ParameterSet::*member;
};
struct Number8Field {
  std::uint8_t ParameterSet::*member;
};
struct AddressField {
  Ipv4 ParameterSet::*member;
};
struct TextField {
  std::string ParameterSet::*member;
};
struct FlagField {
  bool ParameterSet::*member;
};
struct MacField {
  MacBytes ParameterSet::*member;
};
struct InternalCodeField {
  InternalCodeBytes ParameterSet::*member;
};
using FieldAccess = std::variant<IndexField, Number16Field, Number8Field, AddressField, TextField,
                                 FlagField, MacField, InternalCodeField>;

// One row of the table. The alternative held in `access` selects the lambda in ValueOf and
// SetValue, so a new kind needs one in each before they compile. ApplyFieldText has a catch-all
// instead, which would silently treat the new kind as text.
struct Field {
  const char* name;
  FieldAccess access;
};

// The order of the rows is the order of ParameterFieldNames, and so the order in which
// ReadParameterTemplate checks a file. Every name that ReplyToJson or kDisplayFields uses needs a
// row here, because ReplyToJson uses FindField's result directly.
const Field kFields[] = {
    {"PixelWidth", Number16Field{&ParameterSet::PixelWidth}},
    {"PixelHeight", Number16Field{&ParameterSet::PixelHeight}},
    {"PixelColor", IndexField{&ParameterSet::PixelColor, protocol::kPixelColorEntries}},
    {"ScanModeIndex", IndexField{&ParameterSet::ScanModeIndex, protocol::kScanModeCount}},
    {"DayBrightness", IndexField{&ParameterSet::DayBrightness, protocol::kBrightnessEntries}},
    {"NightBrightness", IndexField{&ParameterSet::NightBrightness, protocol::kBrightnessEntries}},
    {"OESignal", IndexField{&ParameterSet::OESignal, protocol::kPolarityEntries}},
    {"DataBit", IndexField{&ParameterSet::DataBit, protocol::kPolarityEntries}},
    {"DisplayContent", IndexField{&ParameterSet::DisplayContent, protocol::kPolarityEntries}},
    {"ClockFrequency", IndexField{&ParameterSet::ClockFrequency, protocol::kClockEntries}},
    {"RowOrder", IndexField{&ParameterSet::RowOrder, protocol::kRowOrderEntries}},
    {"EmptyDisplay", IndexField{&ParameterSet::EmptyDisplay, protocol::kEmptyDisplayEntries}},
    {"CommInterface", IndexField{&ParameterSet::CommInterface, protocol::kCommInterfaceEntries}},
    {"BaudRate", IndexField{&ParameterSet::BaudRate, protocol::kBaudRateEntries}},
    {"NetSpeed", IndexField{&ParameterSet::NetSpeed, protocol::kNetSpeedEntries}},
    {"DisplayConversion",
     IndexField{&ParameterSet::DisplayConversion, protocol::kDisplayConversionEntries}},
    {"Rs485Address", IndexField{&ParameterSet::Rs485Address, protocol::kRs485Entries}},
    {"CardIP", AddressField{&ParameterSet::CardIP}},
    {"SubnetMask", AddressField{&ParameterSet::SubnetMask}},
    {"Gateway", AddressField{&ParameterSet::Gateway}},
    {"ServerAddress", AddressField{&ParameterSet::ServerAddress}},
    {"ServerPort", Number16Field{&ParameterSet::ServerPort}},
    {"ServerDomain", TextField{&ParameterSet::ServerDomain}},
    {"DnsServer", AddressField{&ParameterSet::DnsServer}},
    {"IpConfigMode", IndexField{&ParameterSet::IpConfigMode, protocol::kIpConfigEntries}},
    {"DnsManual", FlagField{&ParameterSet::DnsManual}},
    {"ServerByDomain", FlagField{&ParameterSet::ServerByDomain}},
    {"CardMac", MacField{&ParameterSet::CardMac}},
    {"FirmwareVersion", Number8Field{&ParameterSet::FirmwareVersion}},
    {"InternalCode", InternalCodeField{&ParameterSet::InternalCode}},
};

// The display frame's fields, in the order of the frame.
const char* const kDisplayFields[] = {
    "ScanModeIndex", "OESignal",        "PixelWidth",        "PixelHeight",    "PixelColor",
    "DayBrightness", "NightBrightness", "DataBit",           "Rs485Address",   "CommInterface",
    "BaudRate",      "NetSpeed",        "DisplayConversion", "ClockFrequency", "DisplayContent",
    "EmptyDisplay",  "RowOrder",
};

// Joins several lambdas into one object whose overloads std::visit chooses from by the type held.
// No deduction guide is declared, so the brace form relies on C++20's template argument deduction
// for aggregates.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};

// The match is exact and case-sensitive; null means no such field. The pointer leads into the
// constant table and stays valid for the whole run.
const Field* FindField(const QString& name) {
  for (const Field& field : kFields) {
    if (name == QLatin1String(field.name)) return &field;
  }
  return nullptr;
}

QString Utf8(const std::string& text) { return QString::fromStdString(text); }

bool ParseInternalCode(const QString& text, InternalCodeBytes& out) {
  return ParseHexPairs(text.toStdString(), "-", out);
}

// The inverse of SetValue: each kind is written in the form that SetValue reads back.
QJsonValue ValueOf(const ParameterSet& values, const FieldAccess& access) {
  return std::visit(
      Overloaded{
          [&](const IndexField& f) -> QJsonValue {
            // An index outside its list comes out as null, so the result can always be read back.
            // With 4 entries, 3 is written as 3, while 4 and -1 both become null, and reading that
            // null gives -1, not the old number.
            const int index = values.*f.member;
            if (index < 0 || index >= f.entries) return QJsonValue(QJsonValue::Null);
            return index;
          },
          [&](const Number16Field& f) -> QJsonValue { return int{values.*f.member}; },
          [&](const Number8Field& f) -> QJsonValue { return int{values.*f.member}; },
          [&](const AddressField& f) -> QJsonValue { return Utf8(DottedText(values.*f.member)); },
          [&](const TextField& f) -> QJsonValue { return Utf8(values.*f.member); },
          [&](const FlagField& f) -> QJsonValue { return values.*f.member; },
          [&](const MacField& f) -> QJsonValue { return Utf8(MacText(values.*f.member)); },
          [&](const InternalCodeField& f) -> QJsonValue {
            return Utf8(protocol::InternalCodeHexText(values.*f.member));
          },
      },
      access);
}

// Renders the refused value for an error message. Arrays and objects are only named, which keeps
// their contents out of the message.
QString Describe(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Null:
      return QStringLiteral("null");
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
      // Seventeen significant digits tell any two doubles apart, so a number just outside the
      // limits is not rounded to one that looks valid. 70000 still prints as 70000, but 0.1 prints
      // as 0.10000000000000001.
      return QString::number(value.toDouble(), 'g', 17);
    case QJsonValue::String:
      return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    case QJsonValue::Array:
      return QStringLiteral("an array");
    case QJsonValue::Object:
      return QStringLiteral("an object");
    case QJsonValue::Undefined:
      // Leaves the switch for the common return, so a missing value reads "got nothing".
      break;
  }
  return QStringLiteral("nothing");
}

// Puts the field's name both in the error's own field, for callers that act on it, and at the head
// of the message, as in "PixelWidth: expected an integer 0 to 65535, got 70000".
Error FieldError(ErrorKind kind, const char* field, const QString& expected,
                 const QJsonValue& got) {
  const QString message = QLatin1String(field) + QStringLiteral(": expected ") + expected +
                          QStringLiteral(", got ") + Describe(got);
  return Error{kind, field, message.toStdString()};
}

// An integer in [low, high]: a JSON number without a fraction.
std::optional<int> IntegerIn(const QJsonValue& value, int low, int high) {
  // A number written as text, such as "128", is refused here; only ApplyFieldText turns digits
  // into a number.
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  // The range is checked before the cast below, because converting a double that does not fit an
  // int is undefined behaviour. 128.0 passes, 128.5 fails the floor test, and 1e300 fails the
  // range test.
  if (std::floor(number) != number || number < low || number > high) return std::nullopt;
  return static_cast<int>(number);
}

// Tells a wrong type from a wrong number after IntegerIn has refused the value. A fraction counts
// as a number, so 1.5 gives OutOfRange, while the text "12" gives NotANumber.
ErrorKind KindForNumber(const QJsonValue& value) {
  return value.isDouble() ? ErrorKind::OutOfRange : ErrorKind::NotANumber;
}

Status SetValue(ParameterSet& values, const Field& field, const QJsonValue& value) {
  return std::visit(
      Overloaded{
          [&](const IndexField& f) -> Status {
            if (value.isNull()) {
              values.*f.member = -1;
              return Status::Done();
            }
            const auto index = IntegerIn(value, 0, f.entries - 1);
            if (!index) {
              return FieldError(KindForNumber(value), field.name,
                                QStringLiteral("an item index 0 to %1, or null for nothing chosen")
                                    .arg(f.entries - 1),
                                value);
            }
            values.*f.member = *index;
            return Status::Done();
          },
          [&](const Number16Field& f) -> Status {
            const auto number = IntegerIn(value, 0, std::numeric_limits<std::uint16_t>::max());
            if (!number) {
              return FieldError(KindForNumber(value), field.name,
                                QStringLiteral("an integer 0 to 65535"), value);
            }
            values.*f.member = static_cast<std::uint16_t>(*number);
            return Status::Done();
          },
          [&](const Number8Field& f) -> Status {
            const auto number = IntegerIn(value, 0, std::numeric_limits<std::uint8_t>::max());
            if (!number) {
              return FieldError(KindForNumber(value), field.name,
                                QStringLiteral("an integer 0 to 255"), value);
            }
            values.*f.member = static_cast<std::uint8_t>(*number);
            return Status::Done();
          },
          [&](const AddressField& f) -> Status {
            Ipv4 address{};
            if (!value.isString() || !ParseDotted(value.toString().toStdString(), address)) {
              return FieldError(
                  value.isString() ? ErrorKind::OutOfRange : ErrorKind::NotANumber, field.name,
                  QStringLiteral("a dotted address such as \"192.168.1.100\""), value);
            }
            values.*f.member = address;
            return Status::Done();
          },
          [&](const TextField& f) -> Status {
            if (!value.isString()) {
              return FieldError(ErrorKind::Other, field.name, QStringLiteral("a text"), value);
            }
            const std::string text = value.toString().toStdString();
            // A card holds the text in its code page: what that cannot say is no text for it.
            if (!protocol::Utf8ToCardText(text)) {
              return FieldError(ErrorKind::Other, field.name,
                                QStringLiteral("a text whose every character has a code in the "
                                               "cards' code page (936, GBK)"),
                                value);
            }
            values.*f.member = text;
            return Status::Done();
          },
          [&](const FlagField& f) -> Status {
            if (!value.isBool()) {
              return FieldError(ErrorKind::Other, field.name, QStringLiteral("true or false"),
                                value);
            }
            values.*f.member = value.toBool();
            return Status::Done();
          },
          [&](const MacField& f) -> Status {
            MacBytes mac{};
            if (!value.isString() || !ParseMacText(value.toString().toStdString(), mac)) {
              return FieldError(ErrorKind::Other, field.name,
                                QStringLiteral("a MAC address such as \"00:1A:2B:3C:4D:5E\""),
                                value);
            }
            values.*f.member = mac;
            return Status::Done();
          },
          [&](const InternalCodeField& f) -> Status {
            InternalCodeBytes code{};
            if (!value.isString() || !ParseInternalCode(value.toString(), code)) {
              return FieldError(ErrorKind::Other, field.name,
                                QStringLiteral("eight hexadecimal bytes such as "
                                               "\"0a-1b-2c-3d-4e-5f-60-71\""),
                                value);
            }
            values.*f.member = code;
            return Status::Done();
          },
      },
      field.access);
}

// The error's field carries the unknown name as given, and the message lists every valid name, so
// a misspelt key can be corrected from the message alone.
Error UnknownField(const QString& name) {
  const QString message = QStringLiteral("no field is named \"%1\"; the fields are %2")
                              .arg(name, ParameterFieldNames().join(QStringLiteral(", ")));
  return Error{ErrorKind::Other, name.toStdString(), message.toStdString()};
}

// A decimal integer text, optionally negative, without blanks or a sign of plus.
std::optional<QJsonValue> DecimalValue(const QString& text) {
  const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
  // Refuses an empty text and a lone "-". The limit of nine digits keeps toInt within an int: the
  // largest value let through is 999999999, below 2147483647.
  if (text.size() == start || text.size() - start > 9) return std::nullopt;
  for (qsizetype i = start; i < text.size(); ++i) {
    // QChar::isDigit also accepts the digits of other scripts, so the second test narrows it to
    // ASCII.
    if (!text[i].isDigit() || text[i].unicode() > 0x7F) return std::nullopt;
  }
  // A negative number is let through so that SetValue can refuse it by range: "-5" for PixelWidth
  // gives OutOfRange, not NotANumber.
  return QJsonValue(text.toInt());
}

// A field's value from its text, as Field=value gives it: integers in decimal, "null" (or
// nothing) for an index with nothing chosen, true/false/1/0, any other field's text as it is.
// Nothing when the text is no value of the field's type; the range is SetValue's to check.
std::optional<QJsonValue> TextValue(const Field& field, const QString& text) {
  return std::visit(Overloaded{
                        [&](const IndexField&) -> std::optional<QJsonValue> {
                          if (text.isEmpty() || text == QLatin1String("null")) {
                            return QJsonValue(QJsonValue::Null);
                          }
                          return DecimalValue(text);
                        },
                        [&](const Number16Field&) { return DecimalValue(text); },
                        [&](const Number8Field&) { return DecimalValue(text); },
                        [&](const FlagField&) -> std::optional<QJsonValue> {
                          if (text == QLatin1String("true") || text == QLatin1String("1"))
                            return QJsonValue(true);
                          if (text == QLatin1String("false") || text == QLatin1String("0")) {
                            return QJsonValue(false);
                          }
                          return std::nullopt;
                        },
                        [&](const auto&) -> std::optional<QJsonValue> { return QJsonValue(text); },
                    },
                    field.access);
}

}  // namespace

const QStringList& ParameterFieldNames() {
  // Built once, on the first call; later calls return the same list, so the reference may be kept.
  static const QStringList names = [] {
    QStringList list;
    for (const Field& field : kFields) list.append(QLatin1String(field.name));
    return list;
  }();
  return names;
}

const QStringList& ReportedOnlyFieldNames() {
  static const QStringList fields{QStringLiteral("CardMac"), QStringLiteral("FirmwareVersion"),
                                  QStringLiteral("InternalCode")};
  return fields;
}

QJsonObject ParameterSetToJson(const ParameterSet& values) {
  QJsonObject object;
  for (const Field& field : kFields) {
    object.insert(QLatin1String(field.name), ValueOf(values, field.access));
  }
  return object;
}

QString ParameterJsonText(const QJsonObject& fields) {
  QJsonObject known;
  for (const Field& field : kFields) {
    const QString name = QLatin1String(field.name);
    if (fields.contains(name)) known.insert(name, fields.value(name));
  }
  QByteArray text = WithEveryControlEscaped(QJsonDocument(known).toJson(QJsonDocument::Indented));
  if (text.endsWith('\n')) text.chop(1);
  return QString::fromUtf8(text);
}

// Works in two steps: the reply is applied to a block to get its values, and `carried` lists the
// fields whose frames were present. Without that list, the start values of the empty block would
// pass for values reported by the card.
QJsonObject ReplyToJson(const protocol::ParameterReply& reply) {
  // The reply is shown on an empty block, so a coded choice marked keep stays at nothing
  // chosen and comes out as null, like an index outside its list.
  ParameterSet shown;
  protocol::ApplyReply(shown, reply);

  QStringList carried;
  auto carry = [&carried](bool present, const char* name) {
    if (present) carried.append(QLatin1String(name));
  };
  carry(reply.CardMac.has_value(), "CardMac");
  carry(reply.CardIP.has_value(), "CardIP");
  carry(reply.SubnetMask.has_value(), "SubnetMask");
  carry(reply.Gateway.has_value(), "Gateway");
  carry(reply.ServerAddress.has_value(), "ServerAddress");
  carry(reply.ServerPort.has_value(), "ServerPort");
  carry(reply.FirmwareVersion.has_value(), "FirmwareVersion");
  carry(reply.InternalCode.has_value(), "InternalCode");
  carry(reply.ServerDomain.has_value(), "ServerDomain");
  carry(reply.DnsServer.has_value(), "DnsServer");
  // One frame holds all of these fields, so they are listed together or not at all.
  if (reply.Display) {
    for (const char* name : kDisplayFields) carried.append(QLatin1String(name));
  }
  if (reply.Config) {
    carried.append(QStringLiteral("ServerByDomain"));
    // In the two-byte form these two fields are not listed, since the block would show only its
    // own start values for them.
    if (!reply.Config->TwoByteForm) {
      carried.append(QStringLiteral("IpConfigMode"));
      carried.append(QStringLiteral("DnsManual"));
    }
  }

  QJsonObject object;
  for (const QString& name : carried) {
    object.insert(name, ValueOf(shown, FindField(name)->access));
  }
  return object;
}

Status ApplyJson(const QJsonObject& object, ParameterSet& values) {
  ParameterSet changed = values;
  for (auto it = object.begin(); it != object.end(); ++it) {
    const Field* field = FindField(it.key());
    if (field == nullptr) return UnknownField(it.key());
    if (Status set = SetValue(changed, *field, it.value()); !set) return set;
  }
  values = changed;
  return Status::Done();
}

Status ApplyFieldText(const QString& name, const QString& text, ParameterSet& values) {
  const Field* field = FindField(name);
  if (field == nullptr) return UnknownField(name);
  const std::optional<QJsonValue> value = TextValue(*field, text);
  if (!value) {
    const bool flag = std::holds_alternative<FlagField>(field->access);
    const QString message =
        name + QStringLiteral(": expected ") +
        (flag ? QStringLiteral("true, false, 1 or 0") : QStringLiteral("a decimal number")) +
        QStringLiteral(", got \"") + text + QLatin1Char('"');
    return Error{flag ? ErrorKind::Other : ErrorKind::NotANumber, name.toStdString(),
                 message.toStdString()};
  }
  QJsonObject object;
  object.insert(name, *value);
  return ApplyJson(object, values);
}

QJsonValue FieldValueJson(const std::string& name, const std::string& text) {
  const QString fieldText = QString::fromStdString(text);
  const Field* field = FindField(QString::fromStdString(name));
  if (field == nullptr) return fieldText;
  // Through the block and back, so that the value takes the form `get --json` gives it.
  if (const std::optional<QJsonValue> value = TextValue(*field, fieldText)) {
    ParameterSet scratch;
    if (SetValue(scratch, *field, *value)) return ValueOf(scratch, field->access);
  }
  // An index outside its list, or a coded choice's byte that none of its codes stands for
  // ("none"): nothing chosen, as `get --json` shows it.
  if (std::holds_alternative<IndexField>(field->access) &&
      (text == "none" || DecimalValue(fieldText))) {
    return QJsonValue(QJsonValue::Null);
  }
  return fieldText;
}

Status ApplyAssignment(const QString& assignment, ParameterSet& values) {
  const qsizetype equals = assignment.indexOf(QLatin1Char('='));
  if (equals <= 0) {
    const QString message = QStringLiteral("expected Field=value, such as PixelWidth=128, got \"") +
                            assignment + QLatin1Char('"');
    return Error{ErrorKind::Other, {}, message.toStdString()};
  }
  return ApplyFieldText(assignment.left(equals), assignment.mid(equals + 1), values);
}

}  // namespace ledcard::link
