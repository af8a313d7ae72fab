// The status line under the panel and the list: what the tool is doing and how it ended, in
// the language in force, fed by the conversation as a search, a read, a write and its
// confirmation go on over emulated cards in the test's process.
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "protocol/card_side.h"
#include "ui/caption_panel.h"
#include "ui/device_list_model.h"
#include "ui/search_window.h"
#include "ui/status_line.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

constexpr Ipv4 kCardIp = {10, 77, 0, 2};
constexpr MacBytes kCardMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x01};
constexpr Ipv4 kOtherIp = {10, 77, 0, 3};
constexpr MacBytes kOtherMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x02};

QString Status(const TForm1& form) { return form.statusLine().status(); }

// The texts of one language, in the order a working session meets them.
struct Words {
  const char* locale;
  int lgType;
  const char* searchingNone;
  const char* searchingTwo;
  const char* foundTwo;
  const char* reading;
  const char* read;
  const char* writeSent;
  const char* confirming1;
  const char* confirming3;
  const char* confirmed;
  const char* notConfirmed;
  const char* noAnswer;
  const char* notConfirmedNoAnswer;
  const char* noneFound;
};

class StatusLineSession : public ::testing::TestWithParam<Words> {};

TEST_P(StatusLineSession, TellsEachStepInTheLanguageInForce) {
  const Words& w = GetParam();
  FormHarness harness;
  harness.locale = w.locale;
  harness.WriteSettings("[LgType]\nLgType=" + std::to_string(w.lgType) + "\n");
  harness.cards.cards().push_back(testsupport::DefaultCard(kCardIp, kCardMac, 53));
  harness.cards.cards().push_back(testsupport::DefaultCard(kOtherIp, kOtherMac, 53));
  MessageCatcher messages;
  TForm1& form = harness.Start();
  ASSERT_EQ(form.languages().LgType(), w.lgType);
  link::CardConversation& conversation = form.conversation();
  EXPECT_EQ(Status(form), QString());

  // The search counts the cards as they come, and says how it ended.
  TForm3* window = BeginMenuSearch(form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Status(form), Utf8(w.searchingNone));
  conversation.tSendSpanTimer();
  harness.cards.Deliver();
  EXPECT_EQ(Status(form), Utf8(w.searchingTwo));
  conversation.EndSearch();
  EXPECT_EQ(Status(form), Utf8(w.foundTwo));

  // Its end opens the first card: the read, then its answer.
  StopSearch(window);
  EXPECT_EQ(Status(form), Utf8(w.reading));
  harness.cards.Deliver();
  EXPECT_EQ(Status(form), Utf8(w.read));

  // A write the card stores: the wait, the first confirming read, the verdict.
  form.panel().edtDPort->setText(QStringLiteral("6123"));
  ClickSubmit(form);
  ASSERT_TRUE(conversation.tDelay()->isActive());
  EXPECT_EQ(Status(form), Utf8(w.writeSent));
  conversation.tDelay()->stop();
  conversation.tDelayTimer();
  EXPECT_EQ(Status(form), Utf8(w.confirming1));
  harness.cards.Deliver();
  EXPECT_EQ(Status(form), Utf8(w.confirmed));
  conversation.tMody()->stop();

  // A write the card takes without storing it: each reply differs in the field written.
  const protocol::ParameterSet before = harness.cards.cards()[0].Values;
  form.panel().edtDPort->setText(QStringLiteral("7001"));
  ClickSubmit(form);
  harness.cards.cards()[0].Values = before;
  conversation.tDelay()->stop();
  conversation.tDelayTimer();
  conversation.tMody()->stop();
  for (int tick = 0; tick < 3; ++tick) {
    harness.cards.Deliver();
    conversation.tModyTimer();
    if (tick == 1) {
      EXPECT_EQ(Status(form), Utf8(w.confirming3));
    }
  }
  EXPECT_EQ(Status(form), Utf8(w.notConfirmed));

  // A card that falls silent: a refresh unanswered, then a write unanswered.
  harness.cards.SetSilent(true);
  ClickRefresh(form);
  EXPECT_EQ(Status(form), Utf8(w.reading));
  conversation.tAnswerTimer();
  EXPECT_EQ(Status(form), Utf8(w.noAnswer));
  // The panel filled again, as a late answer would.
  harness.Receive(ToQByteArray(protocol::EncodeParameterReply(before)), kCardIp);
  form.panel().edtDPort->setText(QStringLiteral("7002"));
  ClickSubmit(form);
  conversation.tDelay()->stop();
  conversation.tDelayTimer();
  conversation.tMody()->stop();
  for (int tick = 0; tick < 3; ++tick) conversation.tModyTimer();
  EXPECT_EQ(Status(form), Utf8(w.notConfirmedNoAnswer));

  // A search nobody answers says so.
  window = BeginMenuSearch(form);
  ASSERT_NE(window, nullptr);
  conversation.tSendSpanTimer();
  harness.cards.Deliver();
  StopSearch(window);
  EXPECT_EQ(Status(form), Utf8(w.noneFound));
  EXPECT_EQ(messages.messages.size(), 3u) << "the three verdicts, and nothing else";
}

INSTANTIATE_TEST_SUITE_P(
    Languages, StatusLineSession,
    ::testing::Values(
        Words{"ENU", 2, "Searching… 0 cards", "Searching… 2 cards", "Search ended: 2 cards found",
              "Reading 10.77.0.2…", "Read 10.77.0.2",
              "Write sent to 10.77.0.2; waiting 5 s before the confirming read…",
              "Confirming (read 1 of 3)…", "Confirming (read 3 of 3)…", "Confirmed",
              "Not confirmed: Server Port differs", "No answer from 10.77.0.2",
              "Not confirmed: no answer from 10.77.0.2", "Search ended: no card answered"},
        Words{"CHS", 0, "正在搜索… 0 个设备", "正在搜索… 2 个设备", "搜索结束：找到 2 个设备",
              "正在读取 10.77.0.2…", "已读取 10.77.0.2", "已向 10.77.0.2 发送写入；5 秒后读取确认…",
              "正在确认（第 1 次读取，共 3 次）…", "正在确认（第 3 次读取，共 3 次）…", "已确认",
              "未确认：服务器端口 不一致", "10.77.0.2 没有应答", "未确认：10.77.0.2 没有应答",
              "搜索结束：没有设备应答"},
        Words{"CHT", 1, "正在搜索… 0 個設備", "正在搜索… 2 個設備", "搜索結束：找到 2 個設備",
              "正在讀取 10.77.0.2…", "已讀取 10.77.0.2", "已向 10.77.0.2 發送寫入；5 秒後讀取確認…",
              "正在確認（第 1 次讀取，共 3 次）…", "正在確認（第 3 次讀取，共 3 次）…", "已確認",
              "未確認：服務器端口 不一致", "10.77.0.2 沒有應答", "未確認：10.77.0.2 沒有應答",
              "搜索結束：沒有設備應答"}),
    [](const ::testing::TestParamInfo<Words>& info) { return std::string(info.param.locale); });

TEST(StatusLine, StandsUnderThePanelAndTheListAndALanguageChangeWordsItAgain) {
  FormHarness harness;
  harness.WriteSettings("[LgType]\nLgType=2\n[Params]\nDHCP=1\n");
  harness.locale = "CHS";
  TForm1& form = harness.Start();
  const auto* line = Control<StatusLine>(form, "lbStatus");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->height(), TForm1::kStatusLineHeight);
  EXPECT_EQ(line->width(), form.centralWidget()->width());
  const QPoint top = line->mapTo(&form, QPoint(0, 0));
  EXPECT_GE(top.y(),
            form.panel().Panel1->mapTo(&form, QPoint(0, 0)).y() + form.panel().Panel1->height());
  EXPECT_GE(top.y(), form.devices().pnMacAddr->mapTo(&form, QPoint(0, 0)).y() +
                         form.devices().pnMacAddr->height());

  harness.cards.cards().push_back(testsupport::DefaultCard(kCardIp, kCardMac, 53));
  harness.cards.SetSilent(true);
  form.devices().model->appendRow({"1", "LED", "02:4C:43:00:00:01", "10.77.0.2"});
  form.devices().lvModList->selectRow(0);
  DoubleClickList(form);
  form.conversation().tAnswerTimer();
  EXPECT_EQ(Status(form), QStringLiteral("No answer from 10.77.0.2"));
  EXPECT_EQ(line->toolTip(), Status(form));
  form.menus().menu_sub_simplechn->trigger();
  EXPECT_EQ(Status(form), Utf8("10.77.0.2 没有应答"));
}

TEST(StatusLine, CountsTheWaitOfAWriteDownEachSecondUntilTheConfirmingRead) {
  FormHarness harness;
  harness.WriteSettings("[LgType]\nLgType=2\n");
  harness.cards.cards().push_back(testsupport::DefaultCard(kCardIp, kCardMac, 53));
  MessageCatcher messages;
  TForm1& form = harness.Start();
  form.devices().model->appendRow({"1", "LED", "02:4C:43:00:00:01", "10.77.0.2"});
  form.devices().lvModList->selectRow(0);
  DoubleClickList(form);
  harness.cards.Deliver();
  ClickSubmit(form);
  link::CardConversation& conversation = form.conversation();
  ASSERT_TRUE(conversation.tDelay()->isActive());
  conversation.tDelay()->stop();
  const auto waiting = [](int seconds) {
    return QStringLiteral("Write sent to 10.77.0.2; waiting %1 s before the confirming read…")
        .arg(seconds);
  };
  EXPECT_EQ(Status(form), waiting(5));
  EXPECT_TRUE(form.tWaitCountdown()->isActive());
  EXPECT_EQ(form.tWaitCountdown()->interval(), 1000);
  form.tWaitCountdownTimer();
  EXPECT_EQ(Status(form), waiting(4));
  // A change of language words the seconds left again.
  form.menus().menu_sub_simplechn->trigger();
  EXPECT_EQ(Status(form), Utf8("已向 10.77.0.2 发送写入；4 秒后读取确认…"));
  form.menus().menu_sub_english->trigger();
  EXPECT_EQ(Status(form), waiting(4));
  for (int tick = 0; tick < 3; ++tick) form.tWaitCountdownTimer();
  EXPECT_EQ(Status(form), waiting(1));
  form.tWaitCountdownTimer();
  EXPECT_EQ(Status(form), waiting(1)) << "the last second stays until the read goes out";
  EXPECT_FALSE(form.tWaitCountdown()->isActive());

  conversation.tDelayTimer();
  EXPECT_EQ(Status(form), QStringLiteral("Confirming (read 1 of 3)…"));
  EXPECT_FALSE(form.tWaitCountdown()->isActive());

  // A write that carries the domain waits ten seconds; the next status stops the count.
  harness.cards.Deliver();
  conversation.tMody()->stop();
  form.panel().rBtnServerDomain->setChecked(true);
  for (QLineEdit* octet : form.panel().edtDNS) octet->setText(QStringLiteral("8"));
  ClickSubmit(form);
  EXPECT_EQ(Status(form), waiting(10));
  form.tWaitCountdownTimer();
  EXPECT_EQ(Status(form), waiting(9));
  // The menus stay usable while a write waits.
  TForm3* window = BeginMenuSearch(form);
  ASSERT_NE(window, nullptr);
  EXPECT_FALSE(form.tWaitCountdown()->isActive());
  EXPECT_EQ(Status(form), QStringLiteral("Searching… 0 cards"));
  StopSearch(window);
}

}  // namespace
}  // namespace ledcard::ui::testing
