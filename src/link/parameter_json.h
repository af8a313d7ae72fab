#pragma once
// A card's parameter block as JSON, for the emulator's state file, the client's get, set
// and restore, and the window's parameter files. Keys are the field names of ParameterSet, exactly;
// values take these forms:
//
//   PixelWidth, PixelHeight, ServerPort     integer 0..65535
//   FirmwareVersion                         integer 0..255
//   item indexes (PixelColor, ScanModeIndex, DayBrightness, NightBrightness, OESignal,
//   DataBit, DisplayContent, ClockFrequency, RowOrder, EmptyDisplay, CommInterface,
//   BaudRate, NetSpeed, DisplayConversion, Rs485Address, IpConfigMode)
//                                           integer inside its list, or null: nothing chosen
//                                           (an index outside its list, a coded choice whose
//                                           byte no list holds)
//   CardIP, SubnetMask, Gateway, ServerAddress, DnsServer
//                                           dotted text "192.168.1.100"
//   ServerDomain                            text
//   DnsManual, ServerByDomain               true / false
//   CardMac                                 "00:1A:2B:3C:4D:5E"
//   InternalCode                            "0a-1b-2c-3d-4e-5f-60-71"
//
// What ReplyToJson and ParameterSetToJson give is valid input for ApplyJson, so a backup
// taken with `get --json` restores as it is.
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <string>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::link {

// Every field name, in the order of the parameter panel.
const QStringList& ParameterFieldNames();
// The fields a card reports and a write never carries: CardMac (a write names the card by the
// MAC it reported), FirmwareVersion, InternalCode.
const QStringList& ReportedOnlyFieldNames();

// Only the fields whose frame the reply carried. The configuration frame gives
// ServerByDomain, and IpConfigMode and DnsManual unless it came in its two-byte form.
QJsonObject ReplyToJson(const protocol::ParameterReply& reply);

// Every field of the block.
QJsonObject ParameterSetToJson(const protocol::ParameterSet& values);

// The fields as one JSON object text, one field a line, written by Qt's JSON writer: what
// `ledcardctl get --json` prints and a parameter file holds. Names that are no field are left
// out.
QString ParameterJsonText(const QJsonObject& fields);

// Sets every field the object names. Nothing is changed unless the whole object is valid;
// otherwise the error names the first field that is wrong and what would be right
// (ErrorKind::NotANumber for a value of the wrong type, OutOfRange for a number or index
// outside its range, Other for a name that is no field). A null index means nothing chosen,
// which a later write then refuses as incomplete.
Status ApplyJson(const QJsonObject& object, protocol::ParameterSet& values);

// One field from its text: integers in decimal, "null" (or nothing) for an index with
// nothing chosen, dotted addresses, true/false/1/0, MAC text, internal-code text, any text
// for ServerDomain. The same checks and errors as ApplyJson.
Status ApplyFieldText(const QString& field, const QString& value, protocol::ParameterSet& values);

// One field's value as `get --json` gives it, from its text as a write's comparison writes it
// (protocol::FieldDifference): numbers and indexes as numbers, booleans as booleans, addresses
// and texts as strings; an index outside its list, or "none" for a coded choice's byte that no
// code stands for, as null. A text that is no value of the field (or of an unknown field)
// stays a string, as it is.
QJsonValue FieldValueJson(const std::string& field, const std::string& text);

// "Field=value", split at the first "=", then as ApplyFieldText.
Status ApplyAssignment(const QString& assignment, protocol::ParameterSet& values);

}  // namespace ledcard::link
