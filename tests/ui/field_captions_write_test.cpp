// Every field that a write carries has a caption, so that a verdict can name any of them (the
// fields are those the parameter files name; a field is carried when changing it changes the
// write request); the windows reach the own texts and captions through the language in force.
#include <gtest/gtest.h>
#include <QJsonObject>
#include <QRegularExpression>

#include <set>
#include <string>

#include "i18n/core/field_captions.h"
#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "link/parameter_json.h"
#include "protocol/write_request.h"
#include "support/sample_block.h"

namespace ledcard::i18n {
namespace {

// Every choice at its first item, so that the next value of each is valid too; the server by
// domain and the DNS server typed, so that both are written.
protocol::ParameterSet WritableBlock() {
  return testsupport::SampleBlock([](protocol::ParameterSet& values) {
    for (int* index :
         {&values.PixelColor, &values.ScanModeIndex, &values.DayBrightness, &values.NightBrightness,
          &values.OESignal, &values.DataBit, &values.DisplayContent, &values.ClockFrequency,
          &values.RowOrder, &values.EmptyDisplay, &values.CommInterface, &values.BaudRate,
          &values.NetSpeed, &values.DisplayConversion, &values.Rs485Address}) {
      *index = 0;
    }
    // DHCP, so that the DNS mode may be either: with the IP set by hand a card holds only a
    // hand-set DNS, and a write of the other is refused.
    values.IpConfigMode = 1;
    values.ServerByDomain = true;
    values.DnsManual = true;
  });
}

// Another valid value for the field, whatever its kind.
QString AnotherValue(const QJsonValue& value) {
  if (value.isBool()) return value.toBool() ? QStringLiteral("false") : QStringLiteral("true");
  if (value.isDouble()) return QString::number(value.toInt() + 1);
  const QString text = value.toString();
  if (text.contains(u':')) return QStringLiteral("02:4C:43:00:00:02");        // MAC
  if (text.contains(u'-')) return QStringLiteral("01-02-03-04-05-06-07-08");  // code
  static const QRegularExpression dotted(QStringLiteral("^(\\d+\\.\\d+\\.\\d+\\.)(\\d+)$"));
  const QRegularExpressionMatch address = dotted.match(text);
  if (address.hasMatch())
    return address.captured(1) + QString::number(address.captured(2).toInt() + 1);
  return QStringLiteral("other.example");
}

TEST(FieldCaptions, CoverEveryFieldAWriteCarries) {
  const protocol::ParameterSet base = WritableBlock();
  const MacBytes target = base.CardMac;
  const auto request = protocol::BuildWriteRequest(base, true, target);
  ASSERT_TRUE(request.ok()) << request.error().message;
  const QJsonObject json = link::ParameterSetToJson(base);

  std::set<std::string> carried;
  for (const QString& field : link::ParameterFieldNames()) {
    protocol::ParameterSet changed = base;
    const QString value = AnotherValue(json.value(field));
    ASSERT_TRUE(link::ApplyFieldText(field, value, changed).ok())
        << field.toStdString() << " = " << value.toStdString();
    ASSERT_NE(changed, base) << field.toStdString();
    const auto other = protocol::BuildWriteRequest(changed, true, target);
    ASSERT_TRUE(other.ok()) << field.toStdString() << ": " << other.error().message;
    if (other.value() != request.value()) carried.insert(field.toStdString());
  }
  // What only the card's reply fills is never written.
  EXPECT_EQ(carried.size(), static_cast<std::size_t>(link::ParameterFieldNames().size()) - 3);
  EXPECT_EQ(
      carried.count("CardMac") + carried.count("FirmwareVersion") + carried.count("InternalCode"),
      0u);
  for (const std::string& field : carried) {
    EXPECT_FALSE(FieldCaptionKey(field).empty()) << field << " has no caption";
    for (int language : {SimplifiedChinese, TraditionalChinese, English}) {
      EXPECT_FALSE(FieldCaptionText(language, field).empty()) << field << " in " << language;
    }
  }
  // And nothing is captioned that is no field.
  for (const FieldCaption& caption : FieldCaptions()) {
    EXPECT_TRUE(link::ParameterFieldNames().contains(
        QString::fromUtf8(caption.field.data(), static_cast<qsizetype>(caption.field.size()))))
        << caption.field;
  }
}

}  // namespace
}  // namespace ledcard::i18n

namespace ledcard::i18n {
namespace {

// The windows fetch the own texts and the captions through the language in force.
TEST(LanguageStateOwnTexts, FollowTheLanguageInForce) {
  LanguageState languages;
  struct Case {
    int language;
    const char* confirmed;
    const char* pixelWidth;
  } const cases[] = {
      {English, "Confirmed", "Pixels Width"},
      {TraditionalChinese, "已確認", "像素長度"},
      {SimplifiedChinese, "已确认", "像素宽度"},
  };
  for (const Case& c : cases) {
    languages.Install(c.language);
    EXPECT_EQ(languages.OwnText("item_status_confirmed"), QString::fromUtf8(c.confirmed));
    EXPECT_EQ(languages.FieldCaption("PixelWidth"), QString::fromUtf8(c.pixelWidth));
  }
  EXPECT_EQ(languages.OwnText("item_no_such_text"), QString());
  EXPECT_EQ(languages.OwnText("item_status_no_answer").arg(QStringLiteral("10.77.0.2")),
            QString::fromUtf8("10.77.0.2 没有应答"));
}

}  // namespace
}  // namespace ledcard::i18n
