// Parameter files: what a file saved from the panel holds, which of its fields the panel takes
// back (never the identity a card reports, the card IP only for the same card), and the first
// bad field of a file that cannot be used.
#include "link/parameter_template.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "link/parameter_json.h"
#include "support/sample_block.h"

namespace ledcard::link {
namespace {

using protocol::ParameterSet;

constexpr MacBytes kSavedMac = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
constexpr MacBytes kOtherMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x02};

// The card 00:1A:2B:3C:4D:5E at 192.168.1.100.
ParameterSet Saved() { return testsupport::SampleBlock(); }

QStringList AllBut(const QStringList& leftOut) {
  QStringList fields = ParameterFieldNames();
  for (const QString& field : leftOut) fields.removeAll(field);
  return fields;
}

const QStringList kIdentity = {QStringLiteral("CardMac"), QStringLiteral("FirmwareVersion"),
                               QStringLiteral("InternalCode")};

TEST(ParameterTemplate, TheSameCardTakesBackEveryFieldButItsIdentity) {
  const QByteArray text = ParameterTemplateText(Saved(), {});
  EXPECT_EQ(QJsonDocument::fromJson(text).object(), ParameterSetToJson(Saved()));
  EXPECT_TRUE(text.contains("\n    \"PixelWidth\": 320,\n")) << text.toStdString();

  const Result<ParameterTemplate> read = ReadParameterTemplate(text, kSavedMac);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->fields, AllBut(kIdentity));
  EXPECT_EQ(read->values, Saved());
}

TEST(ParameterTemplate, AnotherCardOrNoCardKeepsItsOwnAddress) {
  const QByteArray text = ParameterTemplateText(Saved(), {});
  for (const std::optional<MacBytes>& panel :
       {std::optional<MacBytes>(kOtherMac), std::optional<MacBytes>()}) {
    const Result<ParameterTemplate> read = ReadParameterTemplate(text, panel);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->fields, AllBut(kIdentity + QStringList{QStringLiteral("CardIP")}));
    EXPECT_TRUE(read->fields.contains(QStringLiteral("SubnetMask")));
  }
  // A file without the MAC is of no known card.
  const QByteArray anonymous = ParameterTemplateText(Saved(), {QStringLiteral("CardMac")});
  const Result<ParameterTemplate> read = ReadParameterTemplate(anonymous, MacBytes{});
  ASSERT_TRUE(read.ok());
  EXPECT_FALSE(read->fields.contains(QStringLiteral("CardIP")));
}

TEST(ParameterTemplate, TheClientsBackupIsReadAsItIsAndNullsLeaveThePanelsValues) {
  // As `ledcardctl get --json` prints a reply that carried a few frames and kept a choice.
  const QByteArray backup =
      "{\n  \"PixelWidth\": 96,\n  \"CommInterface\": null,\n  \"CardIP\": \"10.77.0.2\",\n"
      "  \"CardMac\": \"00:1A:2B:3C:4D:5E\"\n}\n";
  const Result<ParameterTemplate> read = ReadParameterTemplate(backup, kSavedMac);
  ASSERT_TRUE(read.ok()) << read.error().message;
  EXPECT_EQ(read->fields, (QStringList{QStringLiteral("PixelWidth"), QStringLiteral("CardIP")}));
  EXPECT_EQ(read->values.PixelWidth, 96);
  EXPECT_EQ(read->values.CardIP, (Ipv4{10, 77, 0, 2}));
}

struct BadFile {
  const char* name;
  const char* text;
  const char* field;  // the first bad field; empty: not a parameter file at all
};

class ParameterTemplateRefusal : public ::testing::TestWithParam<BadFile> {};

TEST_P(ParameterTemplateRefusal, NamesTheFirstBadField) {
  const BadFile& c = GetParam();
  const Result<ParameterTemplate> read = ReadParameterTemplate(QByteArray(c.text), kSavedMac);
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().field, c.field) << read.error().message;
  EXPECT_FALSE(read.error().message.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ParameterTemplateRefusal,
    ::testing::Values(
        BadFile{"Cut", "{\"PixelWidth\": 320, \"Pixel", ""}, BadFile{"NotAnObject", "[1, 2]", ""},
        BadFile{"Empty", "", ""},
        BadFile{"UnknownName", "{\"PixelWidth\": 320, \"Brightness\": 3}", "Brightness"},
        // In the panel's order: the width stands before the port, whatever the file's order.
        BadFile{"TwoBadValues", "{\"ServerPort\": \"x\", \"PixelWidth\": -1}", "PixelWidth"},
        BadFile{"IndexOutOfItsList", "{\"DayBrightness\": 8}", "DayBrightness"},
        BadFile{"DamagedAddress", "{\"Gateway\": \"10.77.0\"}", "Gateway"},
        BadFile{"DamagedMac", "{\"CardMac\": \"02:4C\"}", "CardMac"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledcard::link
