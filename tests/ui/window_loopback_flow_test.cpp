// The window's whole conversation with emulated cards on loopback: a search by address, the
// first card read into the panel, a write with its wait, its confirming reads and its verdict,
// and the choice of the local address at start-up. Each test has a loopback block of its own
// (127.204.N.0/24: the tool at .1, the cards from .2), so tests run side by side.
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "net/udp_endpoint.h"
#include "support/wine.h"
#include "ui/device_list_model.h"
#include "window_flow_support.h"

namespace ledcard::ui::testing {
namespace {

QString Block(int block, int host) { return QStringLiteral("127.204.%1.%2").arg(block).arg(host); }

QStringList Fields(const QString& address) { return address.split(QLatin1Char('.')); }

const protocol::DeviceRow* RowWithMac(const std::vector<protocol::DeviceRow>& rows,
                                      const std::string& mac) {
  const auto row = std::ranges::find(rows, mac, &protocol::DeviceRow::Mac);
  return row == rows.end() ? nullptr : &*row;
}

std::string Octets(const OctetEdits& edits) {
  QStringList texts;
  for (const QLineEdit* edit : edits) texts << edit->text();
  return texts.join(QLatin1Char('.')).toStdString();
}

TEST(WindowOnLoopback, SearchByAddressListsEveryCardOnceAndReadsTheFirst) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const int block = 1;
  Emulator cards;
  ASSERT_TRUE(cards.Start({QStringLiteral("--bind"), Block(block, 2), QStringLiteral("--cards"),
                           QStringLiteral("3"), QStringLiteral("--firmware"),
                           QStringLiteral("53,54"), QStringLiteral("-v")}))
      << cards.Output().toStdString();
  ToolWindows tool(kEnglishSettings, FixedNetwork(Block(block, 1)));
  ASSERT_TRUE(tool.ShowAndBind());
  ASSERT_TRUE(tool.endpoint->isOpen());
  EXPECT_EQ(tool.endpoint->localAddress(), Block(block, 1));

  // Blanks around the typed parts go; the search, its reads and its writes go to the address.
  QStringList typed = Fields(Block(block, 2));
  typed[0] = QStringLiteral(" ") + typed[0];
  typed[3] += QStringLiteral(" ");
  TForm3* window = tool.SearchByAddress(typed);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(tool.conversation->state().TargetIP, Block(block, 2));
  EXPECT_TRUE(tool.searchTimerWasRunning);
  EXPECT_EQ(tool.conversation->tSendSpan()->interval(), 1200);
  EXPECT_TRUE(tool.countdownWasRunning);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowModality(), Qt::ApplicationModal);
  EXPECT_EQ(window->windowTitle(), tool.form->GetLgText(9, "item_search"));

  // Two rounds: every card answers both, and is listed once.
  tool.conversation->tSendSpanTimer();
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(3)) << cards.Output().toStdString();
  tool.conversation->tSendSpanTimer();
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(6)) << cards.Output().toStdString();
  EXPECT_EQ(tool.conversation->state().SearchRound, 3);
  // The last request the count allows stops the timer and starts the count again.
  tool.conversation->tSendSpan()->start();
  tool.conversation->tSendSpanTimer();
  EXPECT_EQ(tool.conversation->state().SearchRound, 1);
  EXPECT_FALSE(tool.conversation->tSendSpan()->isActive());
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(9)) << cards.Output().toStdString();
  EXPECT_EQ(
      cards.Seen(QStringLiteral("-> %1:8800: search request").arg(Block(block, 2)).toUtf8(), 3), 3);

  const std::vector<protocol::DeviceRow>& rows = window->rows();
  ASSERT_EQ(rows.size(), 3u);
  const struct {
    const char* mac;
    int host;
    int version;
  } expected[] = {
      {"02:4C:43:00:00:01", 2, 53}, {"02:4C:43:00:00:02", 3, 54}, {"02:4C:43:00:00:03", 4, 53}};
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].Number, std::to_string(i + 1));
  for (const auto& card : expected) {
    SCOPED_TRACE(card.mac);
    const protocol::DeviceRow* row = RowWithMac(rows, card.mac);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Model, "LED-SIM");
    EXPECT_EQ(row->Ip, Block(block, card.host).toStdString());
    const std::optional<protocol::rModemInfo> record =
        tool.conversation->DeviceList().FindByMac(card.mac);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->VersionByte, card.version);
    EXPECT_EQ(record->MaskText, "255.0.0.0");
  }

  // The count label catches up at the tick; the window closes at the third.
  window->tSTimeTimer();
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbSModm"))->text(), QStringLiteral("3"));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbSTime"))->text(), QStringLiteral("2"));
  const std::vector<protocol::DeviceRow> listed = rows;
  tool.RunCountdownOut(window);
  EXPECT_EQ(tool.form->state().OpenSearchWindow, nullptr);
  EXPECT_FALSE(tool.conversation->tSendSpan()->isActive());
  EXPECT_EQ(tool.form->devices().model->rows(), listed);

  // The first row is opened as by a double click: selected, and read at the typed address,
  // by IP or by MAC as its version says.
  const QModelIndexList selected = tool.form->devices().lvModList->selectionModel()->selectedRows();
  ASSERT_EQ(selected.size(), 1);
  EXPECT_EQ(selected.first().row(), 0);
  const protocol::DeviceRow& first = listed.front();
  ASSERT_TRUE(tool.WaitForParameterReplies(1)) << cards.Output().toStdString();
  const bool byMac = tool.conversation->DeviceList().FindByMac(first.Mac)->VersionByte >= 54;
  EXPECT_EQ(tool.conversation->state().UseMacAddressing, byMac);
  EXPECT_EQ(cards.Seen(QStringLiteral("-> %1:8800: %2")
                           .arg(Block(block, 2), byMac ? QStringLiteral("read by MAC ") +
                                                             QString::fromStdString(first.Mac)
                                                       : QStringLiteral("read by IP"))
                           .toUtf8(),
                       1),
            1)
      << cards.Output().toStdString();
  EXPECT_EQ(tool.form->devices().edtMACAddr->text().toStdString(), first.Mac);
  EXPECT_EQ(Octets(tool.form->panel().edtIP), first.Ip);
  EXPECT_TRUE(tool.messages.messages.empty());

  // A late answer, with no search running, changes nothing.
  const std::size_t records = tool.conversation->DeviceList().records().size();
  Deliver(*tool.form, Hex("A1 04 06 02 4C 43 00 00 09 FF  A1 05 04 7F CC 01 09 FF"));
  EXPECT_EQ(tool.form->devices().model->rowCount(), 3);
  EXPECT_EQ(tool.conversation->DeviceList().records().size(), records);
}

// How the confirmation of a write ends, for cards that behave well and cards that do not.
struct WriteCase {
  const char* name;
  int version;                 // 54 and up: addressed by MAC
  QStringList faults;          // the emulator's options
  bool silentAfterRead;        // the emulator stops once the card has been read
  int confirmingReads;         // sent before the verdict
  int answered;                // confirming replies that come back
  const char* verdict;         // the message key at the end
  const char* differing = "";  // a field the failure's message names; none: no answer
};
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

class WindowWrite : public ::testing::TestWithParam<std::tuple<int, WriteCase>> {};

TEST_P(WindowWrite, EndsWithTheVerdictTheCardEarns) {
  const auto& [block, c] = GetParam();
  // Under Wine every loopback datagram leaves from 127.0.0.1, and the window takes a card's
  // reply only from the card's address: the card is emulated there.
  const QString cardAddress =
      testsupport::UnderWine() ? QStringLiteral("127.0.0.1") : Block(block, 2);
  Emulator card;
  QStringList arguments = {QStringLiteral("--bind"), cardAddress, QStringLiteral("--firmware"),
                           QString::number(c.version), QStringLiteral("-v")};
  ASSERT_TRUE(card.Start(arguments + c.faults)) << card.Output().toStdString();
  ToolWindows tool(kEnglishSettings, FixedNetwork(Block(block, 1)));
  ASSERT_TRUE(tool.ShowAndBind());
  TForm3* window = tool.SearchByAddress(Fields(cardAddress));
  ASSERT_NE(window, nullptr);
  tool.conversation->tSendSpanTimer();
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(1)) << card.Output().toStdString();
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btStop")), Qt::LeftButton);
  QCoreApplication::processEvents();
  ASSERT_EQ(tool.form->state().OpenSearchWindow, nullptr);
  ASSERT_TRUE(tool.WaitForParameterReplies(1)) << card.Output().toStdString();
  EXPECT_EQ(tool.conversation->state().UseMacAddressing, c.version >= 54);
  if (c.silentAfterRead) card.Stop();

  const ParameterPanel& panel = tool.form->panel();
  panel.edtPLen->setText(QStringLiteral("128"));
  panel.edtDPort->setText(QStringLiteral("9100"));
  panel.edtDIP[3]->setText(QStringLiteral("77"));
  ClickSubmit(*tool.form);
  ASSERT_TRUE(tool.messages.messages.empty()) << tool.messages.messages.front().toStdString();
  EXPECT_TRUE(tool.conversation->tDelay()->isActive());
  EXPECT_EQ(tool.conversation->tDelay()->interval(), 5000);
  for (QPushButton* button : {tool.form->devices().btSModm, tool.form->devices().btSend,
                              tool.form->devices().btRefresh}) {
    EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
  }
  EXPECT_EQ(tool.form->devices().lvModList->cursor().shape(), Qt::WaitCursor);
  if (!c.silentAfterRead) {
    ASSERT_TRUE(card.WaitFor(c.version >= 54 ? "write request (MAC addressing 02:4C:43:00:00:01"
                                             : "write request (IP addressing"))
        << card.Output().toStdString();
  }

  tool.conversation->tDelay()->stop();
  tool.conversation->tDelayTimer();
  EXPECT_TRUE(tool.form->devices().btRefresh->isEnabled());
  EXPECT_EQ(tool.form->devices().lvModList->cursor().shape(), Qt::ArrowCursor);
  EXPECT_TRUE(tool.conversation->tMody()->isActive());
  EXPECT_EQ(tool.conversation->tMody()->interval(), 2000);
  tool.conversation->tMody()->stop();

  // Each confirming read, its answer if one comes, then the next tick.
  int reads = 1;
  for (int ticks = 0; tool.messages.messages.empty(); ++ticks) {
    if (reads <= c.answered) {
      ASSERT_TRUE(tool.WaitForParameterReplies(1 + reads)) << card.Output().toStdString();
    }
    if (!tool.messages.messages.empty()) break;
    ASSERT_LT(ticks, 3) << "no verdict after three ticks";
    tool.conversation->tModyTimer();
    if (tool.messages.messages.empty()) reads = 1 + tool.conversation->state().ConfirmQueryCount;
  }
  ASSERT_EQ(tool.messages.messages.size(), 1u);
  ExpectVerdictMessage(tool, tool.messages.messages.front(), c.verdict, c.differing);
  EXPECT_EQ(reads, c.confirmingReads);
  EXPECT_EQ(tool.conversation->state().WriteAcknowledged,
            std::string_view(c.verdict) == "item_update_success");
  EXPECT_FALSE(tool.conversation->tMody()->isActive());
  if (std::string_view(c.verdict) == "item_update_success") {
    EXPECT_EQ(panel.edtPLen->text(), QStringLiteral("128"));
    EXPECT_EQ(panel.edtDPort->text(), QStringLiteral("9100"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, WindowWrite,
    ::testing::Values(
        std::tuple{10, WriteCase{"ByMacStored", 54, {}, false, 1, 1, "item_update_success"}},
        std::tuple{11, WriteCase{"ByIpStored", 53, {}, false, 1, 1, "item_update_success"}},
        std::tuple{12, WriteCase{"StaleFirst",
                                 54,
                                 {QStringLiteral("--stale"), QStringLiteral("1")},
                                 false,
                                 2,
                                 2,
                                 "item_update_success"}},
        std::tuple{13, WriteCase{"StaleTwice",
                                 53,
                                 {QStringLiteral("--stale"), QStringLiteral("2")},
                                 false,
                                 3,
                                 3,
                                 "item_update_success"}},
        std::tuple{14, WriteCase{"WriteIgnored",
                                 54,
                                 {QStringLiteral("--ignore-writes")},
                                 false,
                                 3,
                                 3,
                                 "item_update_failed",
                                 "ServerPort"}},
        std::tuple{15, WriteCase{"NeverAnswers", 53, {}, true, 3, 0, "item_update_failed"}}),
    [](const auto& info) { return std::string(std::get<1>(info.param).name); });

// Every sender tells the operator when its request cannot go out (here: the endpoint cannot be
// opened on an address this host does not have) and stops the search timer.
TEST(WindowOnLoopback, ASendThatFailsIsToldAndStopsWhatItStarted) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  ToolWindows tool(kEnglishSettings, FixedNetwork(QStringLiteral("240.0.2.50")));
  ASSERT_TRUE(tool.ShowAndBind());
  ASSERT_FALSE(tool.endpoint->isOpen());
  const QString failed = tool.Text("item_search_device_failed");

  // The search: told once, the window closed, nothing listed.
  TForm3* window = tool.SearchByAddress(Fields(Block(40, 2)));
  ASSERT_NE(window, nullptr);
  tool.conversation->tSendSpan()->start();
  tool.conversation->tSendSpanTimer();
  QCoreApplication::processEvents();
  EXPECT_EQ(tool.messages.messages, std::vector<QString>{failed});
  EXPECT_FALSE(tool.conversation->tSendSpan()->isActive());
  EXPECT_EQ(tool.form->state().OpenSearchWindow, nullptr);
  EXPECT_EQ(tool.form->devices().model->rowCount(), 0);

  // A read: told; a search timer that runs is stopped too.
  tool.messages.messages.clear();
  tool.form->devices().model->appendRow(
      {"1", "LED", "02:4C:43:00:00:01", Block(40, 2).toStdString()});
  tool.form->devices().lvModList->selectRow(0);
  tool.conversation->tSendSpan()->start();
  DoubleClickList(*tool.form);
  EXPECT_EQ(tool.messages.messages, std::vector<QString>{failed});
  EXPECT_FALSE(tool.conversation->tSendSpan()->isActive());

  // A write: told; no wait starts and the buttons stay usable. No read could go out, so the
  // panel is filled as a reply of the card read would fill it.
  tool.messages.messages.clear();
  tool.form->ShowParameterReply(protocol::DecodeParameterReply(ViewOf(
      Hex("A1 04 06 02 4C 43 00 00 01 FF A1 05 04 7F CC 28 02 FF") + CompleteReply().mid(18))));
  ClickSubmit(*tool.form);
  EXPECT_EQ(tool.messages.messages, std::vector<QString>{failed});
  EXPECT_FALSE(tool.conversation->tDelay()->isActive());
  EXPECT_TRUE(tool.form->devices().btSend->isEnabled());
  EXPECT_EQ(tool.conversation->confirmation().state(), protocol::WriteConfirmation::State::Idle);
}

// The endpoint owns port 4400: while another ledcard program holds it on the window's address,
// the window's binding fails and every request is told as not sent; once the port is free,
// the next request opens the endpoint.
TEST(WindowOnLoopback, AnotherLedcardProgramOnThePortMakesEverySendFail) {
  auto other = std::make_unique<net::UdpEndpoint>();
  ASSERT_TRUE(other->bind(Block(41, 1), 4400).ok());
  ToolWindows tool(kEnglishSettings, FixedNetwork(Block(41, 1)));
  ASSERT_TRUE(tool.ShowAndBind());
  EXPECT_FALSE(tool.endpoint->isOpen());
  const QString failed = tool.Text("item_search_device_failed");

  TForm3* window = tool.SearchByAddress(Fields(Block(41, 2)));
  ASSERT_NE(window, nullptr);
  tool.conversation->tSendSpan()->start();
  tool.conversation->tSendSpanTimer();
  QCoreApplication::processEvents();
  EXPECT_EQ(tool.messages.messages, std::vector<QString>{failed});
  EXPECT_FALSE(tool.endpoint->isOpen());

  other.reset();
  tool.messages.messages.clear();
  tool.form->devices().model->appendRow(
      {"1", "LED", "02:4C:43:00:00:01", Block(41, 2).toStdString()});
  tool.form->devices().lvModList->selectRow(0);
  DoubleClickList(*tool.form);
  EXPECT_TRUE(tool.messages.messages.empty());
  EXPECT_TRUE(tool.endpoint->isOpen());
}

}  // namespace
}  // namespace ledcard::ui::testing
