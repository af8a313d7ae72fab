// What a write's verdict tells the operator: the table's words of success or failure first,
// unchanged, then each field that differs by the caption beside its control with what was
// written and what the card reported, or why a silent card may have taken the write and what
// to do; and the same in one line for the status line.
#include <gtest/gtest.h>

#include "i18n/language_state.h"
#include "protocol/card_side.h"
#include "ui/caption_column.h"
#include "ui/device_list_model.h"
#include "ui/difference_texts.h"
#include "ui/status_texts.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

using Outcome = link::WriteVerdict::Outcome;

link::WriteVerdict Verdict(Outcome outcome) {
  link::WriteVerdict verdict;
  verdict.outcome = outcome;
  verdict.card.ip = QStringLiteral("10.77.0.3");
  return verdict;
}

// Each difference holds the field's parameter name, the written value, the reported value and
// whether the report lacked it. PixelHeight reads "written 64, reported 32"; ServerPort has an
// empty value and the flag set, so it reads "not reported".
link::WriteVerdict TwoFieldsDiffer() {
  link::WriteVerdict verdict = Verdict(Outcome::NotConfirmed);
  verdict.differences = {{"PixelHeight", "64", "32", false}, {"ServerPort", "6123", "", true}};
  return verdict;
}

// Choices named by their entries, coded bytes that are none of them, and the two ticks of the
// configuration byte by the captions of their states.
link::WriteVerdict ChoicesDiffer() {
  link::WriteVerdict verdict = Verdict(Outcome::NotConfirmed);
  verdict.differences = {{"ScanModeIndex", "11", "0", false},   {"ClockFrequency", "1", "0", false},
                         {"NetSpeed", "0", "none", false},      {"Rs485Address", "4", "", true},
                         {"DnsManual", "true", "false", false}, {"IpConfigMode", "1", "0", false}};
  return verdict;
}

link::WriteVerdict Silent(link::SilenceReason reason) {
  link::WriteVerdict verdict = Verdict(Outcome::NoAnswer);
  verdict.silence = reason;
  verdict.writtenCardIp = Ipv4{10, 88, 0, 5};
  verdict.localAddress = Ipv4{10, 77, 0, 1};
  verdict.localMask = Ipv4{255, 255, 255, 0};
  return verdict;
}

// One verdict in one language with both expected texts, held as UTF-8. The name ends up in the
// test's name, so it must be unique and made of letters and digits.
struct VerdictCase {
  const char* name;
  int language;
  link::WriteVerdict verdict;
  const char* message;
  const char* status;
};

class VerdictWords : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictWords, NameTheFieldsAndTheWayOut) {
  const VerdictCase& c = GetParam();
  i18n::LanguageState languages;
  languages.Install(c.language);
  EXPECT_EQ(VerdictMessage(languages, c.verdict), Utf8(c.message));
  EXPECT_EQ(VerdictStatusText(languages, c.verdict), Utf8(c.status));
  // The table's own text stands first, byte for byte.
  const char* key =
      c.verdict.outcome == Outcome::Confirmed ? "item_update_success" : "item_update_failed";
  EXPECT_TRUE(VerdictMessage(languages, c.verdict).startsWith(languages.GetLgText(11, key)));
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, VerdictWords,
    ::testing::Values(
        VerdictCase{"ConfirmedEnglish", i18n::English, Verdict(Outcome::Confirmed),
                    "Update the device information successfully!", "Confirmed"},
        VerdictCase{"TwoFieldsEnglish", i18n::English, TwoFieldsDiffer(),
                    "Update the device information failed!\n\n"
                    "Pixels Height: written 64, reported 32\n"
                    "Server Port: written 6123, not reported",
                    "Not confirmed: Pixels Height, Server Port differ"},
        VerdictCase{
            "TwoFieldsSimplified", i18n::SimplifiedChinese, TwoFieldsDiffer(),
            "更新设备信息失败！\n\n像素高度：写入 64，报告 32\n服务器端口：写入 6123，未报告",
            "未确认：像素高度、服务器端口 不一致"},
        VerdictCase{
            "TwoFieldsTraditional", i18n::TraditionalChinese, TwoFieldsDiffer(),
            "更新設備信息失敗！\n\n像素高度：寫入 64，報告 32\n服務器端口：寫入 6123，未報告",
            "未確認：像素高度、服務器端口 不一致"},
        VerdictCase{"ChoicesEnglish", i18n::English, ChoicesDiffer(),
                    "Update the device information failed!\n\n"
                    "Scan Mode: written 1/8 (B), reported 1/16 (A)\n"
                    "Clock Frequency: written 8M, reported 12M (Default)\n"
                    "Net Speed: written Enforce 10M (Ecommendation), reported none of the entries\n"
                    "485 address: written 5, not reported\n"
                    "DNS Mode: written DNS Handle Set, reported DNS Auto Get\n"
                    "Configuration Mode: written DHCP Set, reported Handle Set",
                    "Not confirmed: Scan Mode, Clock Frequency, Net Speed, 485 address, DNS Mode, "
                    "Configuration Mode differ"},
        VerdictCase{"ChoicesSimplified", i18n::SimplifiedChinese, ChoicesDiffer(),
                    "更新设备信息失败！\n\n"
                    "扫描方式：写入 1/8 (B)，报告 1/16 (A)\n"
                    "时钟频率：写入 8兆，报告 12兆（默认）\n"
                    "网络速度：写入 强制10兆 (推荐)，报告 不在选项中\n"
                    "485地址：写入 5，未报告\n"
                    "DNS方式：写入 DNS手工配置，报告 DNS自动获取\n"
                    "配置方式：写入 DHCP配置，报告 手工配置",
                    "未确认：扫描方式、时钟频率、网络速度、485地址、DNS方式、配置方式 不一致"},
        VerdictCase{"SilentEnglish", i18n::English, Verdict(Outcome::NoAnswer),
                    "Update the device information failed!\n\nNo answer from 10.77.0.3",
                    "Not confirmed: no answer from 10.77.0.3"},
        VerdictCase{"DhcpEnglish", i18n::English, Silent(link::SilenceReason::SwitchedToDhcp),
                    "Update the device information failed!\n\n"
                    "The card now takes its address by DHCP: search again to find it",
                    "Not confirmed: the card now takes its address by DHCP: search again to find "
                    "it"},
        VerdictCase{"OtherSubnetEnglish", i18n::English, Silent(link::SilenceReason::LeftTheSubnet),
                    "Update the device information failed!\n\n"
                    "The new address 10.88.0.5 is not on this adapter's subnet 10.77.0.0/24: "
                    "choose another adapter or search by address",
                    "Not confirmed: the new address 10.88.0.5 is not on this adapter's subnet "
                    "10.77.0.0/24: choose another adapter or search by address"},
        VerdictCase{"OtherSubnetSimplified", i18n::SimplifiedChinese,
                    Silent(link::SilenceReason::LeftTheSubnet),
                    "更新设备信息失败！\n\n新地址 10.88.0.5 不在本网卡的网段 10.77.0.0/24 "
                    "上：请选择其他网卡或按IP地址搜索",
                    "未确认：新地址 10.88.0.5 不在本网卡的网段 10.77.0.0/24 "
                    "上：请选择其他网卡或按IP地址搜索"}),
    [](const ::testing::TestParamInfo<VerdictCase>& info) { return std::string(info.param.name); });

// The whole road: a card that takes a write without storing it, two choices changed in the
// panel; the verdict's message names them by the entries the operator saw in their boxes.
TEST(VerdictInTheWindow, ADifferingChoiceIsNamedByTheEntriesOfItsBox) {
  for (int language : {i18n::English, i18n::SimplifiedChinese}) {
    FormHarness harness;
    harness.WriteSettings("[LgType]\nLgType=" + std::to_string(language) + "\n");
    harness.locale = language == i18n::English ? "ENU" : "CHS";
    harness.cards.cards().push_back(
        testsupport::DefaultCard({10, 77, 0, 2}, {0x02, 0x4C, 0x43, 0, 0, 1}, 53));
    MessageCatcher messages;
    TForm1& form = harness.Start();
    harness.Discover({});
    form.devices().model->appendRow({"1", "LED-SIM", "02:4C:43:00:00:01", "10.77.0.2"});
    form.devices().lvModList->selectRow(0);
    DoubleClickList(form);
    harness.cards.Deliver();
    const ParameterPanel& p = form.panel();
    const protocol::ParameterSet before = harness.cards.cards()[0].Values;
    ASSERT_EQ(p.cmdScan->currentIndex(), before.ScanModeIndex);
    const QString reportedScan = p.cmdScan->currentText().simplified();
    const QString reportedClock = p.cmdCF->currentText();
    p.cmdScan->setCurrentIndex(before.ScanModeIndex == 11 ? 12 : 11);
    p.cmdCF->setCurrentIndex(before.ClockFrequency == 1 ? 2 : 1);
    const QString writtenScan = p.cmdScan->currentText().simplified();
    const QString writtenClock = p.cmdCF->currentText();

    ClickSubmit(form);
    ASSERT_TRUE(messages.messages.empty());
    harness.cards.cards()[0].Values = before;
    ConfirmToTheVerdict(harness);
    ASSERT_EQ(messages.messages.size(), 1u);
    const QString& message = messages.messages.front();
    const i18n::LanguageState& l = form.languages();
    for (const auto& [caption, written, reported] :
         {std::tuple{p.lvSizeSet->rowText(3), writtenScan, reportedScan},
          std::tuple{p.lvSizeSet->rowText(9), writtenClock, reportedClock}}) {
      const QString line =
          l.OwnText("item_field_detail")
              .arg(caption.trimmed(), l.OwnText("item_written_reported").arg(written, reported));
      EXPECT_TRUE(message.contains(line))
          << message.toStdString() << " lacks " << line.toStdString();
    }
    EXPECT_TRUE(message.contains(QStringLiteral("1/8 (")));
  }
}

TEST(DescribeDifferences, GivesTheFirstWithItsValuesAndEveryOneForATooltip) {
  i18n::LanguageState languages;
  languages.Install(i18n::English);
  const DifferenceTexts texts = DescribeDifferences(
      languages, {{"DayBrightness", "0", "7", false}, {"PixelHeight", "64", "32", false}});
  EXPECT_EQ(texts.first, QStringLiteral("Day Brightness: written 0 ----- Brightest, reported "
                                        "7 ----- Darkest"));
  EXPECT_EQ(texts.all, texts.first + QStringLiteral("\nPixels Height: written 64, reported 32"));
  EXPECT_EQ(texts.lines.size(), 2);
  const DifferenceTexts none = DescribeDifferences(languages, {});
  EXPECT_TRUE(none.first.isEmpty());
  EXPECT_TRUE(none.all.isEmpty());
  // A position no box has is shown as it came.
  EXPECT_EQ(FieldValueText(languages, "ScanModeIndex", "95"), QStringLiteral("95"));
  EXPECT_EQ(FieldValueText(languages, "ServerByDomain", "true"), QStringLiteral("Domain"));
  EXPECT_EQ(FieldValueText(languages, "CardIP", "10.77.0.2"), QStringLiteral("10.77.0.2"));
}

}  // namespace
}  // namespace ledcard::ui::testing
