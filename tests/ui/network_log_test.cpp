// Help -> Network log: a window beside the main one with every datagram of the conversation,
// sent and received, as `ledcardctl -v` decodes it, with its time, direction and peer; the
// newest at the bottom, the last 10,000 lines kept, Copy and Clear; and nothing heard while it
// is closed.
#include <QClipboard>
#include <QGuiApplication>
#include <QPushButton>
#include <QTableView>

#include "common/qt_bytes.h"
#include "link/wire_log.h"
#include "protocol/card_side.h"
#include "protocol/frames.h"
#include "ui/device_list_model.h"
#include "ui/network_log_window.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Drives the real form against an emulated card and compares the log window's lines with text
// built here. The fixture starts the form, opens the window from its menu and fixes the clock;
// SearchAndRead then sends a search and a read through the conversation, and the card's replies
// come back when Deliver runs. Expected replies are encoded afresh from the card's values and
// passed through WireLogText. The line-limit test leaves the conversation out and calls LogArrived
// itself.
constexpr Ipv4 kCardIp = {10, 77, 0, 2};
constexpr MacBytes kCardMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x01};

// Only the first line of a datagram carries time, direction and peer; the lines after it stay as
// decoded. split returns at least one element even for empty text, so front() is valid.
QStringList Lines(const QString& prefix, const Bytes& datagram) {
  QStringList lines = link::WireLogText(ToQByteArray(datagram)).split(QLatin1Char('\n'));
  lines.front() = prefix + lines.front();
  return lines;
}

class NetworkLog : public ::testing::Test {
 protected:
  // Settings and card are in place before Start; LgType=2 gives the English captions the tests
  // expect. A fatal gtest assertion cannot stand in a constructor, so a missing window leaves log_
  // null and each test asserts on it first.
  NetworkLog() {
    harness_.WriteSettings("[LgType]\nLgType=2\n");
    harness_.cards.cards().push_back(testsupport::DefaultCard(kCardIp, kCardMac, 53));
    form_ = &harness_.Start();
    form_->menus().menu_sub_network_log->trigger();
    log_ = form_->networkLog();
    if (log_ != nullptr) log_->setClock([] { return QTime(12, 0, 0, 5); });
  }
  // One search round that finds the card, then the card read as the end of a search reads it.
  void SearchAndRead() {
    link::CardConversation& conversation = form_->conversation();
    conversation.BeginSearch(1);
    // The timer is stopped and its handler called directly, so the request goes out at once
    // instead of after the interval.
    conversation.tSendSpan()->stop();
    conversation.tSendSpanTimer();
    harness_.cards.Deliver();
    conversation.EndSearch();
    conversation.SelectDevice(QStringLiteral("10.77.0.2"), QStringLiteral("02:4C:43:00:00:01"));
    conversation.QueryParameters();
    harness_.cards.Deliver();
  }

  FormHarness harness_;
  TForm1* form_ = nullptr;
  NetworkLogWindow* log_ = nullptr;
};

TEST_F(NetworkLog, ShowsOneSearchAndOneReadAsTheClientDecodesThem) {
  ASSERT_NE(log_, nullptr);
  EXPECT_TRUE(log_->isVisible());
  EXPECT_FALSE(log_->isModal());
  EXPECT_EQ(log_->windowTitle(), QStringLiteral("Network log"));
  SearchAndRead();

  const sim::EmulatedCard& card = harness_.cards.cards()[0];
  QStringList expected;
  expected << QStringLiteral(
                  "12:00:00.005 -> 255.255.255.255:8800 (broadcast) search request (6 bytes)")
           << QStringLiteral("  A1 15 02 | 00 00 | FF");
  expected << Lines(
      QStringLiteral("12:00:00.005 <- 10.77.0.2:8800 "),
      protocol::EncodeDiscoveryReply(card.Model, kCardMac, kCardIp, card.Values.SubnetMask, 53));
  expected << QStringLiteral("12:00:00.005 -> 10.77.0.2:8800 read by IP (6 bytes)")
           << QStringLiteral("  A1 14 02 | 00 00 | FF");
  expected << Lines(QStringLiteral("12:00:00.005 <- 10.77.0.2:8800 "),
                    protocol::EncodeParameterReply(card.Values));
  EXPECT_EQ(log_->lines(), expected);
  EXPECT_TRUE(log_->lines()[2].contains(
      QStringLiteral("discovery reply (model \"LED-SIM\", mac 02:4C:43:00:00:01, ip 10.77.0.2")))
      << log_->lines()[2].toStdString();

  // Copy takes the whole log when nothing is selected; Clear empties it.
  log_->findChild<QPushButton*>(QStringLiteral("btCopy"))->click();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.join(QLatin1Char('\n')));
  log_->findChild<QPushButton*>(QStringLiteral("btClear"))->click();
  EXPECT_TRUE(log_->lines().isEmpty());
}

TEST_F(NetworkLog, ACardsControlCharactersAreEscaped) {
  ASSERT_NE(log_, nullptr);
  harness_.cards.cards()[0].Model =
      "A\x1b]0;owned\x07"
      "B\x1b[2J";
  harness_.cards.cards()[0].Values.ServerDomain = "led\x1b[31m.example";
  SearchAndRead();
  const QString all = log_->lines().join(QLatin1Char('\n'));
  EXPECT_FALSE(all.contains(QChar(0x1b))) << all.toStdString();
  EXPECT_FALSE(all.contains(QChar(0x07))) << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("model \"A\\x1b]0;owned\\x07B\\x1b[2J\"")))
      << all.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("domain \"led\\x1b[31m.example\""))) << all.toStdString();
}

TEST_F(NetworkLog, HearsNothingWhileClosedAndKeepsItsLinesForTheNextOpening) {
  ASSERT_NE(log_, nullptr);
  SearchAndRead();
  const QStringList before = log_->lines();
  ASSERT_FALSE(before.isEmpty());
  log_->close();
  SearchAndRead();
  EXPECT_EQ(log_->lines(), before);
  form_->menus().menu_sub_network_log->trigger();
  EXPECT_EQ(form_->networkLog(), log_) << "one window for the run";
  EXPECT_TRUE(log_->isVisible());
  SearchAndRead();
  // Only the first and third rounds count: had the closed window heard the second, there would be
  // three times as many lines.
  EXPECT_EQ(log_->lines().size(), 2 * before.size());
  form_->menus().menu_sub_simplechn->trigger();
  EXPECT_EQ(log_->windowTitle(), Utf8("网络日志"));
  EXPECT_EQ(log_->findChild<QPushButton*>(QStringLiteral("btClear"))->text(), Utf8("清空"));
}

TEST_F(NetworkLog, KeepsTheLastTenThousandLinesTheNewestAtTheBottom) {
  ASSERT_NE(log_, nullptr);
  const QByteArray search = ToQByteArray(protocol::SearchRequest());  // two lines a datagram
  for (int i = 0; i < NetworkLogWindow::kMaxLines / 2 + 3; ++i) {
    log_->LogArrived({10, 77, 0, static_cast<std::uint8_t>(i % 250)}, 4400, search);
  }
  const QStringList lines = log_->lines();
  ASSERT_EQ(lines.size(), NetworkLogWindow::kMaxLines);
  EXPECT_EQ(lines.front(),
            QStringLiteral("12:00:00.005 <- 10.77.0.3:4400 search request (6 bytes)"));
  EXPECT_EQ(lines[lines.size() - 2],
            QStringLiteral("12:00:00.005 <- 10.77.0.2:4400 search request (6 bytes)"));
}

}  // namespace
}  // namespace ledcard::ui::testing
