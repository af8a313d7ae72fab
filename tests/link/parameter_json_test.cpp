#include "link/parameter_json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <ostream>

#include "core/protocol_fixtures.h"
#include "protocol/card_side.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_check.h"
#include "support/sample_block.h"

namespace ledcard::link {
namespace {

using protocol::ParameterSet;
using testsupport::SampleBlock;
namespace fixtures = protocol::testing;

// Text that doesn't parse gives an empty object rather than an error, so a slip in an expected
// literal shows up as a failed comparison.
QJsonObject Json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// Pins the form of each kind: list choices as index numbers, addresses as dotted text, the MAC in
// upper case with colons, the internal code in lower case with dashes. Objects compare by key, so
// the order of the literal doesn't matter.
TEST(ParameterSetToJson, GivesEveryFieldInItsForm) {
  EXPECT_EQ(ParameterSetToJson(SampleBlock()), Json(R"({
    "PixelWidth": 320, "PixelHeight": 160, "PixelColor": 1, "ScanModeIndex": 94,
    "DayBrightness": 3, "NightBrightness": 7, "OESignal": 1, "DataBit": 0,
    "DisplayContent": 1, "ClockFrequency": 2, "RowOrder": 3, "EmptyDisplay": 1,
    "CommInterface": 2, "BaudRate": 4, "NetSpeed": 1, "DisplayConversion": 3,
    "Rs485Address": 98, "CardIP": "192.168.1.100", "SubnetMask": "255.255.255.0",
    "Gateway": "192.168.1.1", "ServerAddress": "10.0.0.5", "ServerPort": 8080,
    "ServerDomain": "led.example.com", "DnsServer": "8.8.4.4", "IpConfigMode": 1,
    "DnsManual": false, "ServerByDomain": true, "CardMac": "00:1A:2B:3C:4D:5E",
    "FirmwareVersion": 54, "InternalCode": "0a-1b-2c-3d-4e-5f-60-71"})"));
  // Ties the output to the list of field names, so a name added to one and forgotten in the other
  // is noticed.
  EXPECT_EQ(ParameterSetToJson(SampleBlock()).keys().size(), ParameterFieldNames().size());
}

// An index that points at no list entry has no value to give. PixelColor 3 is one past the last
// choice, 2, ScanModeIndex 95 is one past 94, and -1 stands for nothing chosen.
TEST(ParameterSetToJson, IndexOutsideItsListIsNull) {
  ParameterSet v = SampleBlock();
  v.PixelColor = 3;
  v.ScanModeIndex = 95;
  v.Rs485Address = -1;
  v.IpConfigMode = -1;
  const QJsonObject json = ParameterSetToJson(v);
  for (const char* field : {"PixelColor", "ScanModeIndex", "Rs485Address", "IpConfigMode"}) {
    EXPECT_TRUE(json.value(QLatin1String(field)).isNull()) << field;
  }
  // A neighbour with a valid index keeps its number, so the null stays with the field concerned.
  EXPECT_EQ(json.value(QStringLiteral("BaudRate")), QJsonValue(4));
}

TEST(ParameterJsonText, OneFieldALineThatReadsBackAsItWas) {
  ParameterSet v = SampleBlock();
  v.ServerDomain = "a\"b\\c\n";
  QJsonObject fields = ParameterSetToJson(v);
  fields.insert(QStringLiteral("NoSuchField"), 1);
  const QString text = ParameterJsonText(fields);
  EXPECT_TRUE(text.contains(QStringLiteral("\"PixelWidth\": 320,\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\"ServerDomain\": \"a\\\"b\\\\c\\n\"")))
      << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("NoSuchField")));
  // The braces, and one line a field.
  EXPECT_EQ(text.count(QLatin1Char('\n')), ParameterFieldNames().size() + 1);
  fields.remove(QStringLiteral("NoSuchField"));
  EXPECT_EQ(QJsonDocument::fromJson(text.toUtf8()).object(), fields);
  EXPECT_EQ(QJsonDocument::fromJson(ParameterJsonText(QJsonObject{}).toUtf8()).object(),
            QJsonObject{});
}

TEST(ApplyJson, RestoresWhatParameterSetToJsonGave) {
  ParameterSet blank;
  ParameterSet restored;
  restored.PixelWidth = 1;  // overwritten
  ASSERT_TRUE(ApplyJson(ParameterSetToJson(SampleBlock()), restored).ok());
  EXPECT_EQ(restored, SampleBlock());
  ASSERT_TRUE(ApplyJson(ParameterSetToJson(blank), restored).ok());
  EXPECT_EQ(restored, blank) << "null indexes restore nothing chosen";
}

TEST(ReplyToJson, CarriesOnlyTheFramesOfTheReplyAndRestoresAsItIs) {
  const Bytes datagram = fixtures::Join(
      {fixtures::IpFrame(), fixtures::PortFrame(), fixtures::Hex("A1 19 02 3F 3F FF")});
  const QJsonObject json = ReplyToJson(protocol::DecodeParameterReply(datagram));
  EXPECT_EQ(json, Json(R"({"CardIP": "192.168.1.100", "ServerPort": 8080,
                          "ServerByDomain": false})"))
      << "the two-byte configuration frame gives the server choice only";

  ParameterSet values = SampleBlock();
  ASSERT_TRUE(ApplyJson(json, values).ok());
  EXPECT_EQ(values.ServerByDomain, false);
  EXPECT_EQ(values.IpConfigMode, 1) << "not carried, so not changed";
}

TEST(ReplyToJson, CompleteReplyGivesTheDisplayFieldsAndKeepAsNull) {
  Bytes datagram = fixtures::CompleteReply();
  const protocol::ParameterReply clean = protocol::DecodeParameterReply(datagram);
  QJsonObject json = ReplyToJson(clean);
  EXPECT_EQ(json.size(), ParameterFieldNames().size());
  EXPECT_EQ(json.value(QStringLiteral("InternalCode")),
            QJsonValue(QStringLiteral("0a-1b-2c-3d-4e-5f-60-71")));
  EXPECT_EQ(json.value(QStringLiteral("DataBit")), QJsonValue(1));
  EXPECT_EQ(json.value(QStringLiteral("RowOrder")), QJsonValue(2));
  EXPECT_EQ(json.value(QStringLiteral("ServerDomain")),
            QJsonValue(QStringLiteral("led.example.com")));

  ParameterSet shown;
  protocol::ApplyReply(shown, clean);
  ParameterSet restored;
  ASSERT_TRUE(ApplyJson(json, restored).ok());
  EXPECT_EQ(restored, shown) << "get --json output restores as it is";

  // Display byte 11 (interface) 0x44 is no listed code; byte 1 (OE) 0 reads as index -1.
  const std::size_t display = datagram.size() - 12 - 21;
  datagram[display + 3 + 11] = 0x44;
  datagram[display + 3 + 1] = 0x00;
  json = ReplyToJson(protocol::DecodeParameterReply(datagram));
  EXPECT_TRUE(json.value(QStringLiteral("CommInterface")).isNull());
  EXPECT_TRUE(json.value(QStringLiteral("OESignal")).isNull());
  EXPECT_EQ(json.value(QStringLiteral("BaudRate")), QJsonValue(4));
}

// One refused object with the error it must give. The field name is checked both in the error's
// own member and inside the message.
struct JsonErrorCase {
  const char* json;
  ErrorKind kind;
  const char* field;
  const char* says;  // a piece of the message
};

// Test names show the case, not its bytes.
void PrintTo(const JsonErrorCase& c, std::ostream* out) { *out << c.field; }

class ApplyJsonError : public ::testing::TestWithParam<JsonErrorCase> {};

TEST_P(ApplyJsonError, NamesTheFieldAndChangesNothing) {
  const JsonErrorCase& c = GetParam();
  ParameterSet values = SampleBlock();
  const Status applied = ApplyJson(Json(c.json), values);
  ASSERT_FALSE(applied.ok()) << c.json;
  const Error& error = applied.error();
  EXPECT_EQ(error.kind, c.kind) << c.json;
  EXPECT_EQ(error.field, c.field);
  EXPECT_NE(error.message.find(c.field), std::string::npos) << error.message;
  EXPECT_NE(error.message.find(c.says), std::string::npos) << error.message;
  EXPECT_EQ(values, SampleBlock()) << "a wrong object changes nothing, not even its valid fields";
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ApplyJsonError,
    ::testing::Values(
        JsonErrorCase{R"({"PixelWidth": 10, "PixelColor": 3})", ErrorKind::OutOfRange, "PixelColor",
                      "0 to 2"},
        JsonErrorCase{R"({"Rs485Address": -1})", ErrorKind::OutOfRange, "Rs485Address", "0 to 98"},
        JsonErrorCase{R"({"ScanModeIndex": 1.5})", ErrorKind::OutOfRange, "ScanModeIndex", "1.5"},
        JsonErrorCase{R"({"PixelWidth": "320"})", ErrorKind::NotANumber, "PixelWidth", "\"320\""},
        JsonErrorCase{R"({"ServerPort": 65536})", ErrorKind::OutOfRange, "ServerPort",
                      "0 to 65535"},
        JsonErrorCase{R"({"PixelHeight": null})", ErrorKind::NotANumber, "PixelHeight", "null"},
        JsonErrorCase{R"({"FirmwareVersion": 256})", ErrorKind::OutOfRange, "FirmwareVersion",
                      "0 to 255"},
        JsonErrorCase{R"({"CardIP": "192.168.1.300"})", ErrorKind::OutOfRange, "CardIP", "dotted"},
        JsonErrorCase{R"({"Gateway": [192, 168, 1, 1]})", ErrorKind::NotANumber, "Gateway",
                      "an array"},
        JsonErrorCase{R"({"DnsManual": 1})", ErrorKind::Other, "DnsManual", "true or false"},
        JsonErrorCase{R"({"ServerDomain": 5})", ErrorKind::Other, "ServerDomain", "a text"},
        JsonErrorCase{R"({"ServerDomain": "caf\u00eb.example"})", ErrorKind::Other, "ServerDomain",
                      "code page (936, GBK)"},
        JsonErrorCase{R"({"CardMac": "00:1A:2B:3C:4D"})", ErrorKind::Other, "CardMac",
                      "00:1A:2B:3C:4D:5E"},
        JsonErrorCase{R"({"InternalCode": "0a-1b-2c-3d-4e-5f-60"})", ErrorKind::Other,
                      "InternalCode", "eight"},
        JsonErrorCase{R"({"Brightness": 3})", ErrorKind::Other, "Brightness",
                      "PixelWidth, PixelHeight"}));

// One assignment as it would be typed; the error kind counts only in the refused rows.
struct TextCase {
  const char* assignment;
  bool accepted;
  ErrorKind kind;  // when refused
};

// Test names show the case, not its bytes.
void PrintTo(const TextCase& c, std::ostream* out) { *out << c.assignment; }

class ApplyAssignmentText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ApplyAssignmentText, TakesTheValueTextsOfEachKind) {
  const TextCase& c = GetParam();
  ParameterSet values = SampleBlock();
  const Status applied = ApplyAssignment(QString::fromUtf8(c.assignment), values);
  EXPECT_EQ(applied.ok(), c.accepted) << c.assignment;
  if (!applied) {
    EXPECT_EQ(applied.error().kind, c.kind) << c.assignment;
    EXPECT_EQ(values, SampleBlock());
  }
}

// Numbers are digits only: a sign, a space or an empty value is NotANumber, while 65536 is a
// number one beyond the range. A missing equals sign and an empty field name are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Texts, ApplyAssignmentText,
    ::testing::Values(TextCase{"PixelWidth=128", true, {}},
                      TextCase{"PixelWidth=12a", false, ErrorKind::NotANumber},
                      TextCase{"PixelWidth=+12", false, ErrorKind::NotANumber},
                      TextCase{"PixelWidth= 12", false, ErrorKind::NotANumber},
                      TextCase{"PixelWidth=65536", false, ErrorKind::OutOfRange},
                      TextCase{"PixelWidth=", false, ErrorKind::NotANumber},
                      TextCase{"BaudRate=null", true, {}},
                      TextCase{"BaudRate=5", false, ErrorKind::OutOfRange},
                      TextCase{"DnsManual=yes", false, ErrorKind::Other},
                      TextCase{"CardIP=10.0.0", false, ErrorKind::OutOfRange},
                      TextCase{"CardMac=00-1a-2b-3c-4d-5f", true, {}},
                      TextCase{"InternalCode=ff-ff-ff-ff-ff-ff-ff-fg", false, ErrorKind::Other},
                      TextCase{"Unknown=1", false, ErrorKind::Other},
                      TextCase{"PixelWidth", false, ErrorKind::Other},
                      TextCase{"=5", false, ErrorKind::Other}));

TEST(ApplyAssignment, StoresEachKindOfValue) {
  ParameterSet values;
  for (const char* assignment :
       {"PixelHeight=0064", "BaudRate=4", "RowOrder=null", "DnsManual=1", "ServerByDomain=true",
        "DnsServer=1.1.1.1", "CardMac=00-1a-2b-3c-4d-5f", "InternalCode=FF-00-ff-01-02-03-04-05",
        "ServerDomain=a=b.example", "FirmwareVersion=255"}) {
    ASSERT_TRUE(ApplyAssignment(QString::fromUtf8(assignment), values).ok()) << assignment;
  }
  EXPECT_EQ(values.PixelHeight, 64);
  EXPECT_EQ(values.BaudRate, 4);
  EXPECT_EQ(values.RowOrder, -1);
  EXPECT_TRUE(values.DnsManual);
  EXPECT_TRUE(values.ServerByDomain);
  EXPECT_EQ(values.DnsServer, (Ipv4{1, 1, 1, 1}));
  EXPECT_EQ(values.CardMac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5F}));
  EXPECT_EQ(values.InternalCode, (InternalCodeBytes{0xFF, 0, 0xFF, 1, 2, 3, 4, 5}));
  EXPECT_EQ(values.ServerDomain, "a=b.example") << "split at the first =";
  EXPECT_EQ(values.FirmwareVersion, 255);
}

// SampleBlock with every field a write carries changed.
ParameterSet OtherBlock() {
  ParameterSet v = SampleBlock();
  v.PixelWidth = 128;
  v.PixelHeight = 64;
  v.PixelColor = 2;
  v.ScanModeIndex = 3;
  v.DayBrightness = 5;
  v.NightBrightness = 1;
  v.OESignal = 0;
  v.DataBit = 1;
  v.DisplayContent = 0;
  v.ClockFrequency = 0;
  v.RowOrder = 1;
  v.EmptyDisplay = 0;
  v.CommInterface = 0;
  v.BaudRate = 1;
  v.NetSpeed = 0;
  v.DisplayConversion = 0;
  v.Rs485Address = 4;
  v.CardIP = {10, 1, 2, 3};
  v.SubnetMask = {255, 255, 0, 0};
  v.Gateway = {10, 1, 0, 1};
  v.ServerAddress = {10, 1, 0, 9};
  v.ServerPort = 9001;
  v.ServerDomain = "cards.example.net";
  v.DnsServer = {10, 1, 0, 53};
  v.IpConfigMode = 0;
  v.DnsManual = true;
  return v;
}

TEST(FieldValueJson, EachDifferenceOfAWriteTakesTheFormThatGetGives) {
  const ParameterSet written = OtherBlock();
  const protocol::ParameterReply reply =
      protocol::DecodeParameterReply(protocol::EncodeParameterReply(SampleBlock()));
  const std::vector<protocol::FieldDifference> differences =
      protocol::WriteDifferences(written, true, reply);
  // Every field the write carries differs; ServerByDomain is the one left as it was.
  ASSERT_EQ(differences.size(), static_cast<std::size_t>(ParameterFieldNames().size() -
                                                         ReportedOnlyFieldNames().size() - 1));
  const QJsonObject writtenJson = ParameterSetToJson(written);
  const QJsonObject reportedJson = ReplyToJson(reply);
  for (const protocol::FieldDifference& difference : differences) {
    SCOPED_TRACE(difference.field);
    const QString field = QString::fromStdString(difference.field);
    EXPECT_EQ(FieldValueJson(difference.field, difference.written), writtenJson.value(field));
    EXPECT_EQ(FieldValueJson(difference.field, difference.reported), reportedJson.value(field));
  }
}

struct ValueCase {
  const char* field;
  const char* text;
  QJsonValue json;
};

void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.field << '=' << c.text; }

class FieldValueJsonCase : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FieldValueJsonCase, GivesTheFieldsForm) {
  EXPECT_EQ(FieldValueJson(GetParam().field, GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FieldValueJsonCase,
    ::testing::Values(ValueCase{"PixelWidth", "320", QJsonValue(320)},
                      ValueCase{"FirmwareVersion", "54", QJsonValue(54)},
                      ValueCase{"Rs485Address", "0", QJsonValue(0)},
                      ValueCase{"DnsManual", "false", QJsonValue(false)},
                      ValueCase{"ServerByDomain", "true", QJsonValue(true)},
                      ValueCase{"Gateway", "192.168.1.1",
                                QJsonValue(QStringLiteral("192.168.1.1"))},
                      ValueCase{"ServerDomain", "123", QJsonValue(QStringLiteral("123"))},
                      // Nothing chosen, as get --json shows it: a byte none of the codes stands
                      // for, an index outside its list.
                      ValueCase{"NetSpeed", "none", QJsonValue(QJsonValue::Null)},
                      ValueCase{"PixelColor", "3", QJsonValue(QJsonValue::Null)},
                      ValueCase{"IpConfigMode", "-1", QJsonValue(QJsonValue::Null)},
                      // What is no value of the field stays the text it was.
                      ValueCase{"CardIP", "not writable: CardIP is 0.0.0.0",
                                QJsonValue(QStringLiteral("not writable: CardIP is 0.0.0.0"))},
                      ValueCase{"PixelWidth", "wide", QJsonValue(QStringLiteral("wide"))},
                      ValueCase{"ParameterSet", "not readable as a write",
                                QJsonValue(QStringLiteral("not readable as a write"))}));

}  // namespace
}  // namespace ledcard::link
