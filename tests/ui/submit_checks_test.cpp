// Reading the panel for a write: what stops it, with which message, and what the network
// side is handed when nothing does.
#include <QCheckBox>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Expected by the tests that leave the harness at its default locale; the wording for CHS is
// checked in a test of its own.
const char kIncompleteEnglish[] = "To modify the configuration information can not be empty!";

// A window showing the complete reply: every field filled, the server given by IP.
TForm1& FilledWindow(FormHarness& harness) {
  // Start must come first, because the reply fills the fields of a window that is already running.
  // The returned reference belongs to the harness and is valid only as long as the harness keeps
  // its window.
  TForm1& form = harness.Start();
  Deliver(form, CompleteReply("00"));
  return form;
}

// No reply has filled the panel yet, so the click on btSend must end in one message, with nothing
// sent to a card.
TEST(Submit, RightAfterStartTheEmptyPanelIsRefused) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = harness.Start();
  QTest::mouseClick(form.devices().btSend, Qt::LeftButton);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], QString::fromLatin1(kIncompleteEnglish));
  EXPECT_TRUE(harness.WritesSent() == 0);
}

TEST(Submit, TheIncompleteMessageIsInTheLanguageInForce) {
  FormHarness harness;
  harness.locale = "CHS";
  MessageCatcher messages;
  TForm1& form = harness.Start();
  ClickSubmit(form);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], Utf8("要修改的配置信息不能为空！"));
}

// The values handed over come from the panel as it stands, not from the reply that filled it: the
// last octet is edited to 101 and the written address is 192.168.1.101. The other fields show
// texts and list choices turned into numbers and flags.
TEST(Submit, AFilledPanelIsHandedOverAsTypedValues) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = FilledWindow(harness);
  form.panel().edtIP[3]->setText(QStringLiteral("101"));
  ClickSubmit(form);
  EXPECT_TRUE(messages.messages.empty());
  ASSERT_EQ(harness.WritesSent(), 1);
  // LastWritten is optional, so its presence is asserted before it is dereferenced.
  ASSERT_TRUE(harness.LastWritten().has_value());
  const protocol::ParameterSet& v = *harness.LastWritten();
  EXPECT_EQ(v.CardIP, (Ipv4{192, 168, 1, 101}));
  EXPECT_EQ(v.PixelWidth, 320);
  EXPECT_EQ(v.ServerPort, 8080);
  EXPECT_EQ(v.ScanModeIndex, 1);
  EXPECT_EQ(v.RowOrder, 2);
  EXPECT_FALSE(v.ServerByDomain);
  EXPECT_TRUE(v.DnsManual);
  // The group is hidden (DHCP 0) but holds what the reply's configuration byte said.
  EXPECT_EQ(v.IpConfigMode, 0);
}

// The flag says how a control is emptied: a combo box by selecting index -1, a line edit by
// clearing its text. It also picks the widget type for the lookup, so it must match the control
// named.
struct EmptyCase {
  const char* control;
  bool combo;
};

TEST(Submit, EveryRequiredFieldStopsTheWriteWhenEmpty) {
  const EmptyCase cases[] = {
      {"edtPLen", false},
      {"edtPHeight", false},
      {"cmdPClor", true},
      {"cmdScan", true},
      {"cmdDLamp", true},
      {"cmdNLamp", true},
      {"cmdOE", true},
      {"cmdDataBit", true},
      {"cmdSContent", true},
      {"cmdCF", true},
      {"cmdRowOrder", true},
      {"cmdEmptyDisplay", true},
      {"cmdComm", true},
      {"cmdBaud", true},
      {"cmdRate", true},
      {"cmdTrans", true},
      {"cmd485Addr", true},
      {"edtIP1", false},
      {"edtC4", false},
      {"edtGate2", false},
      {"edtDIP3", false},
      {"edtDPort", false},
      {"edtVersion", false},
      {"edtMACAddr", false},
      {"edtInnerCode_Hex", false},
      {"edtInnerCode_Dec", false},
  };
  for (const EmptyCase& c : cases) {
    FormHarness harness;
    MessageCatcher messages;
    TForm1& form = FilledWindow(harness);
    if (c.combo) {
      Control<QComboBox>(form, c.control)->setCurrentIndex(-1);
    } else {
      Control<QLineEdit>(form, c.control)->clear();
    }
    ClickSubmit(form);
    ASSERT_EQ(messages.messages.size(), 1u) << c.control;
    EXPECT_EQ(messages.messages[0], QString::fromLatin1(kIncompleteEnglish)) << c.control;
    EXPECT_TRUE(harness.WritesSent() == 0) << c.control;
  }
}

TEST(Submit, AHiddenConfigurationGroupThatReadNothingGivesNoMode) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = harness.Start();
  // Every frame but the configuration mode.
  const QByteArray reply = CompleteReply("00");
  // Cuts the five bytes that lie before the last twelve, which hold the configuration mode, and
  // wraps the rest as a datagram again. The group then keeps its index of -1, and this travels
  // into the write as the mode instead of stopping it as an empty field.
  Deliver(form, AsParameterDatagram(reply.left(reply.size() - 17) + reply.right(12)));
  ClickSubmit(form);
  ASSERT_TRUE(messages.messages.empty());
  ASSERT_EQ(harness.WritesSent(), 1);
  EXPECT_EQ(harness.LastWritten()->IpConfigMode, -1);
}

TEST(Submit, TheDnsMayStayEmptyWhenTheServerIsGivenByIp) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = FilledWindow(harness);
  for (QLineEdit* edit : form.panel().edtDNS) edit->clear();
  ClickSubmit(form);
  EXPECT_TRUE(messages.messages.empty());
  ASSERT_EQ(harness.WritesSent(), 1);
  EXPECT_EQ(harness.LastWritten()->DnsServer, (Ipv4{0, 0, 0, 0}));
}

TEST(Submit, AnEmptyDomainIsNoChangeToACardThatReportedNone) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = harness.Start();
  const QByteArray reply = CompleteReply("00");
  const QByteArray domainFrame = DomainFrame("led.example.com");
  QByteArray withoutDomain = reply;
  withoutDomain.remove(reply.indexOf(domainFrame), domainFrame.size());
  Deliver(form, AsParameterDatagram(withoutDomain));
  ASSERT_TRUE(form.panel().edtDomain->text().isEmpty());
  ClickSubmit(form);
  EXPECT_TRUE(messages.messages.empty()) << messages.messages.front().toStdString();
  EXPECT_EQ(harness.WritesSent(), 1);
}

// What the card would not hold as written: refused in the language in force, the field named
// by its caption, nothing sent.
struct NotHeldCase {
  const char* name;
  const char* locale;
  std::function<void(TForm1&)> change;
  const char* message;
};

void PrintTo(const NotHeldCase& c, std::ostream* out) { *out << c.name; }

class SubmitNotHeld : public ::testing::TestWithParam<NotHeldCase> {};

TEST_P(SubmitNotHeld, IsRefusedNamingTheField) {
  FormHarness harness;
  harness.locale = GetParam().locale;
  MessageCatcher messages;
  TForm1& form = FilledWindow(harness);  // the IP set by hand, the server given by IP
  GetParam().change(form);
  ClickSubmit(form);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], Utf8(GetParam().message));
  EXPECT_EQ(harness.WritesSent(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, SubmitNotHeld,
    ::testing::Values(
        NotHeldCase{"DnsAutomaticWithTheIpSetByHand", "ENU",
                    [](TForm1& form) { form.panel().cbDNSAddr->setChecked(false); },
                    "DNS Mode: the DNS cannot be obtained automatically while the card's IP is "
                    "set by hand; set the DNS by hand, or choose DHCP configuration"},
        NotHeldCase{"DnsAutomaticWithTheIpSetByHandInChinese", "CHS",
                    [](TForm1& form) { form.panel().cbDNSAddr->setChecked(false); },
                    "DNS方式：手工配置IP地址时，DNS不能自动获取；请手工配置DNS，或选择DHCP配置"},
        NotHeldCase{"DomainTypedWhileTheServerIsGivenByIp", "ENU",
                    [](TForm1& form) {
                      form.panel().edtDomain->setText(QStringLiteral("other.example.com"));
                    },
                    "Domain is written only when the server is given by domain; choose the "
                    "domain, or leave the domain the card reported"},
        NotHeldCase{
            "DomainEmptiedWhileTheServerIsGivenByIp", "CHT",
            [](TForm1& form) { form.panel().edtDomain->clear(); },
            "只有選擇服務器域名時才會寫入服務器域名；請選擇服務器域名，或保留設備報告的域名"},
        NotHeldCase{"DomainTooLongWhileTheServerIsGivenByIp", "ENU",
                    [](TForm1& form) {
                      form.panel().edtDomain->setText(QString(100000, QLatin1Char('d')));
                    },
                    "服务器的域名长度不能超过64！"}),
    [](const ::testing::TestParamInfo<NotHeldCase>& info) { return std::string(info.param.name); });

TEST(Submit, AServerGivenByDomainNeedsEveryDnsOctet) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = FilledWindow(harness);
  form.panel().rBtnServerDomain->setChecked(true);
  form.panel().edtDomain->clear();
  ClickSubmit(form);
  EXPECT_TRUE(messages.messages.empty()) << "an empty domain is written as zero bytes";
  ASSERT_EQ(harness.WritesSent(), 1);
  harness.conversation.tDelayTimer();  // the buttons come back when the wait is over

  // One missing octet is enough for a refusal once the server is given by domain. The count of 1
  // below is the earlier accepted write, so this submit added none.
  form.panel().edtDNS[2]->clear();
  ClickSubmit(form);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], QString::fromLatin1(kIncompleteEnglish));
  EXPECT_EQ(harness.WritesSent(), 1);
}

TEST(Submit, ADomainOfSixtyFourCharactersGetsTheFixedMessageInEveryLanguage) {
  for (const char* locale : {"ENU", "CHS", "CHT"}) {
    FormHarness harness;
    harness.locale = locale;
    MessageCatcher messages;
    TForm1& form = FilledWindow(harness);
    form.panel().rBtnServerDomain->setChecked(true);
    form.panel().edtDomain->setText(QString(63, u'a'));
    ClickSubmit(form);
    EXPECT_TRUE(messages.messages.empty()) << locale;
    harness.conversation.tDelayTimer();
    form.panel().edtDomain->setText(QStringLiteral("  ") + QString(64, u'a') + QStringLiteral(" "));
    ClickSubmit(form);
    ASSERT_EQ(messages.messages.size(), 1u) << locale;
    EXPECT_EQ(messages.messages[0], Utf8("服务器的域名长度不能超过64！")) << locale;
    EXPECT_EQ(harness.WritesSent(), 1) << locale;
  }
}

// Each message opens with the field's caption in the language in force. The limits follow the
// field: octets end at 255, so 300 and 256 fail, and pixel counts and ports end at 65535, so 65536
// fails by one. The DNS case is refused although the server is given by IP: empty octets are
// allowed there, but out-of-range ones are not.
TEST(Submit, WhatDoesNotFitItsFieldIsRefusedInTheLanguageInForceByItsCaption) {
  struct Case {
    const char* locale;
    const char* control;
    const char* text;
    const char* message;  // UTF-8
  } const cases[] = {
      {"ENU", "edtIP4", "300", "Control Card IP must be a number from 0 to 255"},
      {"ENU", "edtPLen", "65536", "Pixels Width must be a number from 0 to 65535"},
      {"ENU", "edtDPort", "99999", "Server Port must be a number from 0 to 65535"},
      {"ENU", "edtDNS1", "256", "DNS Server must be a number from 0 to 255"},
      // setText passes by the digit filter, as a reply's text would.
      {"ENU", "edtPHeight", "12x", "Pixels Height is not a decimal number"},
      {"ENU", "edtDomain", "caf\xc3\xa9.example", "Domain may hold only ASCII characters"},
      {"CHS", "edtIP4", "300", "控制卡IP 必须是 0 到 255 之间的数字"},
      {"CHS", "edtPHeight", "12x", "像素高度 不是十进制数字"},
      {"CHT", "edtDPort", "99999", "服務器端口 必須是 0 到 65535 之間的數字"},
      {"CHT", "edtDomain", "caf\xc3\xa9.example", "服務器域名 只能包含ASCII字符"},
  };
  for (const Case& c : cases) {
    FormHarness harness;
    harness.locale = c.locale;
    MessageCatcher messages;
    TForm1& form = FilledWindow(harness);
    Control<QLineEdit>(form, c.control)->setText(Utf8(c.text));
    // The domain cases switch the server to the domain, since FilledWindow leaves it given by IP;
    // the other cases keep that mode.
    if (std::string_view(c.control) == "edtDomain") form.panel().rBtnServerDomain->setChecked(true);
    ClickSubmit(form);
    ASSERT_EQ(messages.messages.size(), 1u) << c.locale << " " << c.control;
    EXPECT_EQ(messages.messages[0], Utf8(c.message)) << c.locale << " " << c.control;
    EXPECT_EQ(harness.WritesSent(), 0) << c.locale << " " << c.control;
  }
}

TEST(Refresh, ClearsThePanelAndTheAcknowledgementThenQueries) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = FilledWindow(harness);
  // A write the card confirms acknowledges it.
  ClickSubmit(form);
  // Ending the wait by hand starts the confirming read. The reply delivered next carries the same
  // values as the unedited panel, so the comparison succeeds and the write counts as acknowledged.
  harness.conversation.tDelayTimer();
  Deliver(form, CompleteReply("00"));
  ASSERT_TRUE(form.conversation().state().WriteAcknowledged);
  // The write and its confirmation have already sent datagrams, so the refresh is measured as
  // exactly one more than this count.
  const std::size_t sentBefore = harness.cards.sent().size();
  QTest::mouseClick(form.devices().btRefresh, Qt::LeftButton);
  EXPECT_FALSE(form.conversation().state().WriteAcknowledged);
  // No answer to the new query has been delivered yet, so an empty field shows that the refresh
  // itself cleared the panel.
  EXPECT_TRUE(form.panel().edtIP[0]->text().isEmpty());
  ASSERT_EQ(harness.cards.sent().size(), sentBefore + 1);
  EXPECT_EQ(harness.SentRequests().back(), protocol::CardRequestKind::ReadByIp);
}

}  // namespace
}  // namespace ledcard::ui::testing
