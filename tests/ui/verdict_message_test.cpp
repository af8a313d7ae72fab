// What a write's verdict tells the operator: the table's words of success or failure first,
// unchanged, then each field that differs by the caption beside its control with what was
// written and what the card reported, or why a silent card may have taken the write and what
// to do; and the same in one line for the status line.
#include <gtest/gtest.h>

#include "i18n/language_state.h"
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

// Each case installs its language in a fresh state, so none depends on the case run before it. The
// message and the status line are built from the same verdict and checked separately.
TEST_P(VerdictWords, NameTheFieldsAndTheWayOut) {
  const VerdictCase& c = GetParam();
  i18n::LanguageState languages;
  languages.Install(c.language);
  EXPECT_EQ(VerdictMessage(languages, c.verdict), Utf8(c.message));
  EXPECT_EQ(VerdictStatusText(languages, c.verdict), Utf8(c.status));
  // The table's own text stands first, byte for byte.
  const char* key = c.verdict.outcome == Outcome::Confirmed ? "item_update_success"
                                                            : "item_update_failed";
  // The expected start is looked up in the installed language's table instead of the literals
  // above. A silent card and differing fields both begin with the failure text; only a confirmed
  // write begins with the success text.
  EXPECT_TRUE(VerdictMessage(languages, c.verdict).startsWith(languages.GetLgText(11, key)));
}

// The message puts its details after a blank line, one field a line with both values. The status
// line keeps only the captions, joined by the language's own separator: "Pixels Height, Server
// Port differ" in English, with 、 between them in Chinese. An English reason also loses its
// capital after the colon, so "The card now takes" becomes "the card now takes". The last argument
// names each test after its case, for example DhcpEnglish, instead of by its index.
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
        VerdictCase{"TwoFieldsSimplified", i18n::SimplifiedChinese, TwoFieldsDiffer(),
                    "更新设备信息失败！\n\n像素高度：写入 64，报告 32\n服务器端口：写入 6123，未报告",
                    "未确认：像素高度、服务器端口 不一致"},
        VerdictCase{"TwoFieldsTraditional", i18n::TraditionalChinese, TwoFieldsDiffer(),
                    "更新設備信息失敗！\n\n像素高度：寫入 64，報告 32\n服務器端口：寫入 6123，未報告",
                    "未確認：像素高度、服務器端口 不一致"},
        VerdictCase{"SilentEnglish", i18n::English, Verdict(Outcome::NoAnswer),
                    "Update the device information failed!\n\nNo answer from 10.77.0.3",
                    "Not confirmed: no answer from 10.77.0.3"},
        VerdictCase{"DhcpEnglish", i18n::English, Silent(link::SilenceReason::SwitchedToDhcp),
                    "Update the device information failed!\n\n"
                    "The card now takes its address by DHCP: search again to find it",
                    "Not confirmed: the card now takes its address by DHCP: search again to find "
                    "it"},
        VerdictCase{"OtherSubnetEnglish", i18n::English,
                    Silent(link::SilenceReason::LeftTheSubnet),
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

}  // namespace
}  // namespace ledcard::ui::testing
