// Values that may leave the card unreachable need a second word: the window asks before the
// write, Yes or No, No the default, each value named by its field's caption and why.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

void Type(const OctetEdits& edits, const char* dotted) {
  const QStringList octets = QString::fromLatin1(dotted).split(QLatin1Char('.'));
  for (qsizetype i = 0; i < octets.size(); ++i)
    edits[static_cast<std::size_t>(i)]->setText(octets[i]);
}

// The card of the complete reply: 192.168.1.100, mask 255.255.255.0, gateway 192.168.1.1,
// its IP set by hand.
TForm1& ShownCard(FormHarness& harness) {
  TForm1& form = harness.Start();
  Deliver(form, CompleteReply("00"));
  return form;
}

struct ConcernCase {
  const char* name;
  std::function<void(const ParameterPanel&)> type;
  const char* line;  // the question's line about it, in English
};

void PrintTo(const ConcernCase& c, std::ostream* out) { *out << c.name; }

class UnreachableQuestion : public ::testing::TestWithParam<ConcernCase> {};

const char kQuestionStart[] = "With these values the card may no longer be reachable:\n\n";
const char kQuestionEnd[] = "\n\nWrite them all the same?";

TEST_P(UnreachableQuestion, NoWritesNothingYesWrites) {
  for (const bool answer : {false, true}) {
    FormHarness harness;
    MessageCatcher messages;
    QuestionCatcher questions(answer);
    TForm1& form = ShownCard(harness);
    GetParam().type(form.panel());
    ClickSubmit(form);
    ASSERT_EQ(questions.asked.size(), 1u);
    EXPECT_EQ(questions.asked[0].toStdString(),
              std::string(kQuestionStart) + GetParam().line + kQuestionEnd);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(harness.WritesSent(), answer ? 1 : 0) << "answered " << answer;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, UnreachableQuestion,
    ::testing::Values(
        ConcernCase{"Unspecified", [](const ParameterPanel& p) { Type(p.edtIP, "0.0.0.0"); },
                    "Control Card IP: 0.0.0.0 is no host address"},
        ConcernCase{"LimitedBroadcast",
                    [](const ParameterPanel& p) { Type(p.edtIP, "255.255.255.255"); },
                    "Control Card IP: 255.255.255.255 is the broadcast address"},
        ConcernCase{"Multicast", [](const ParameterPanel& p) { Type(p.edtIP, "224.0.0.5"); },
                    "Control Card IP: 224.0.0.5 is a multicast address"},
        ConcernCase{"Loopback", [](const ParameterPanel& p) { Type(p.edtIP, "127.0.0.5"); },
                    "Control Card IP: 127.0.0.5 is a loopback address, which no other host "
                    "reaches\nDefault Gateway: 192.168.1.1 is outside the card's subnet "
                    "127.0.0.0/24"},
        ConcernCase{"NetworkAddress", [](const ParameterPanel& p) { Type(p.edtIP, "192.168.1.0"); },
                    "Control Card IP: 192.168.1.0 is the network address of the subnet "
                    "192.168.1.0/24"},
        ConcernCase{"BroadcastAddress",
                    [](const ParameterPanel& p) { Type(p.edtIP, "192.168.1.255"); },
                    "Control Card IP: 192.168.1.255 is the broadcast address of the subnet "
                    "192.168.1.0/24"},
        ConcernCase{"MaskZero", [](const ParameterPanel& p) { Type(p.edtC, "0.0.0.0"); },
                    "Subnet Mask: 0.0.0.0 is no subnet mask"},
        ConcernCase{"MaskNotContiguous", [](const ParameterPanel& p) { Type(p.edtC, "1.2.3.4"); },
                    "Subnet Mask: 1.2.3.4 is not a contiguous subnet mask (such as "
                    "255.255.255.0)"},
        ConcernCase{"GatewayOutside",
                    [](const ParameterPanel& p) { Type(p.edtGate, "192.168.2.1"); },
                    "Default Gateway: 192.168.2.1 is outside the card's subnet 192.168.1.0/24"},
        ConcernCase{"TwoAtOnce",
                    [](const ParameterPanel& p) {
                      Type(p.edtIP, "192.168.1.255");
                      Type(p.edtGate, "10.0.0.1");
                    },
                    "Control Card IP: 192.168.1.255 is the broadcast address of the subnet "
                    "192.168.1.0/24\nDefault Gateway: 10.0.0.1 is outside the card's subnet "
                    "192.168.1.0/24"}),
    [](const ::testing::TestParamInfo<ConcernCase>& info) { return std::string(info.param.name); });

TEST(UnreachableQuestion, IsAskedInTheLanguageInForce) {
  FormHarness harness;
  harness.locale = "CHS";
  QuestionCatcher questions(false);
  TForm1& form = ShownCard(harness);
  Type(form.panel().edtGate, "10.0.0.1");
  ClickSubmit(form);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0],
            Utf8("写入这些值后，可能无法再访问控制卡：\n\n默认网关：10.0.0.1 不在控制卡的子网 "
                 "192.168.1.0/24 内\n\n仍然写入吗？"));
}

TEST(UnreachableQuestion, ReachableValuesAndValuesTheCardAlreadyHoldsAreNotAskedAbout) {
  FormHarness harness;
  QuestionCatcher questions(false);
  TForm1& form = harness.Start();
  // The card answered with its gateway outside its subnet: a write that keeps it is not asked.
  QByteArray reply = CompleteReply("00");
  reply.replace(Hex("A1 07 04 C0 A8 01 01 FF"), Hex("A1 07 04 C0 A8 02 01 FF"));
  Deliver(form, reply);
  Type(form.panel().edtIP, "192.168.1.101");
  ClickSubmit(form);
  EXPECT_TRUE(questions.asked.empty());
  EXPECT_EQ(harness.WritesSent(), 1);
}

TEST(UnreachableQuestion, EnterAnswersNo) {
  FormHarness harness;
  MessageCatcher messages;
  TForm1& form = ShownCard(harness);
  Type(form.panel().edtIP, "0.0.0.0");
  QString asked;
  QStringList buttons;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    asked = box->text();
    for (QAbstractButton* button : box->buttons()) buttons.append(button->text());
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("No"));
    QTest::keyClick(box, Qt::Key_Return);
  });
  ClickSubmit(form);
  EXPECT_TRUE(asked.startsWith(QLatin1String(kQuestionStart))) << asked.toStdString();
  buttons.sort();
  EXPECT_EQ(buttons, (QStringList{QStringLiteral("No"), QStringLiteral("Yes")}));
  EXPECT_EQ(harness.WritesSent(), 0);
}

}  // namespace
}  // namespace ledcard::ui::testing
