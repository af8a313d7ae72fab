// Writing from the configuration window on a real link: a card on another subnet written by
// MAC through the broadcast address and confirmed by its broadcast answers, the verdicts for
// cards that answer stale values, ignore the write or fall silent, and a card read by IP that
// the write moves to a new address, where the list row and the next reads follow it. Inside
// network namespaces the test makes and removes; it needs root and skips otherwise.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "ui/device_list_model.h"
#include "window_link.h"

namespace ledcard::ui::testing {
namespace {

// Searches, stops the search at once, waits for the first card's reply and opens `mac`.
void FindAndOpen(ToolWindows& tool, WindowLink& link, int cards, const QString& mac) {
  TForm3* window = tool.Search();
  ASSERT_NE(window, nullptr);
  tool.conversation->tSendSpanTimer();
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(cards)) << link.Logs();
  window->btStopClick();
  QCoreApplication::processEvents();
  ASSERT_TRUE(tool.WaitForParameterReplies(1)) << link.Logs();
  ASSERT_TRUE(OpenCard(*tool.form, mac));
  ASSERT_TRUE(tool.WaitForParameterReplies(2)) << link.Logs();
  ASSERT_EQ(tool.form->devices().edtMACAddr->text(), mac);
}

// The wait ends at once; then each confirming read, its answer if one comes, the next tick,
// until the verdict. Returns the confirming reads sent.
int ConfirmUntilVerdict(ToolWindows& tool, WindowLink& link, int repliesBefore, int answered) {
  tool.conversation->tDelay()->stop();
  tool.conversation->tDelayTimer();
  tool.conversation->tMody()->stop();
  int reads = 1;
  for (int ticks = 0; tool.messages.messages.empty() && ticks <= 3; ++ticks) {
    if (reads <= answered) {
      EXPECT_TRUE(tool.WaitForParameterReplies(repliesBefore + reads)) << link.Logs();
    }
    if (!tool.messages.messages.empty()) break;
    tool.conversation->tModyTimer();
    if (tool.messages.messages.empty()) reads = 1 + tool.conversation->state().ConfirmQueryCount;
  }
  return reads;
}

struct VerdictCase {
  const char* name;
  QStringList faults;
  bool silentAfterRead;
  int confirmingReads;
  int answered;
  const char* verdict;
  const char* differing = "";  // a field the failure's message names; none: no answer
};
// The reads the emulator logged after the write request, once `expected` have come or the wait
// is over. Counted from the write on: how often the card was read before it depends on which
// card's answer the search listed first.
int ReadsAfterTheWrite(testsupport::EmulatorProcess& emulator, const QString& read, int expected) {
  int reads = 0;
  // Not reaching `expected` is the caller's to judge by the count.
  static_cast<void>(QTest::qWaitFor(
      [&] {
        const QString output = emulator.Output();
        const qsizetype write = output.indexOf(QStringLiteral("write request"));
        reads = write < 0 ? 0 : static_cast<int>(output.mid(write).count(read));
        return reads >= expected;
      },
      testsupport::kEmulatorWaitMs));
  return reads;
}

void PrintTo(const VerdictCase& c, std::ostream* out) { *out << c.name; }

class WindowWriteInNamespaces : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(WindowWriteInNamespaces, ACardOnAnotherSubnetIsWrittenByMacAndJudged) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  const VerdictCase& c = GetParam();
  CardOnLink card = Card("card", "10.233.2.12", "02:4C:43:00:02:01", 54, true);
  card.faults = c.faults;
  const CardOnLink bystander = Card("other", "10.233.1.21", "02:4C:43:00:03:01", 54);
  WindowLink link(QStringLiteral("wwrite"));
  const auto failure = link.Build({kToolAddress}, {card, bystander});
  ASSERT_FALSE(failure.has_value()) << *failure;
  testsupport::NamespaceEntry inTool(*link.tool);
  ASSERT_TRUE(inTool.entered()) << inTool.error().toStdString();
  ToolWindows tool(kEnglishSettings, NamespaceMachine());
  ASSERT_TRUE(tool.ShowAndBind());
  ASSERT_NO_FATAL_FAILURE(FindAndOpen(tool, link, 2, card.mac));
  ASSERT_TRUE(tool.conversation->state().UseMacAddressing);
  if (c.silentAfterRead) link.emulators[0]->Stop();

  const ParameterPanel& panel = tool.form->panel();
  panel.edtPLen->setText(QStringLiteral("256"));
  const char* server[] = {"10", "233", "1", "1"};
  for (int i = 0; i < 4; ++i)
    panel.edtDIP[static_cast<std::size_t>(i)]->setText(QString::fromLatin1(server[i]));
  panel.edtDPort->setText(QStringLiteral("9100"));
  ClickSubmit(*tool.form);
  ASSERT_TRUE(tool.messages.messages.empty()) << tool.messages.messages.front().toStdString();
  ASSERT_TRUE(tool.conversation->tDelay()->isActive());
  if (!c.silentAfterRead) {
    ASSERT_TRUE(link.emulators[0]->WaitFor(
        "10.233.1.1:4400 -> 255.255.255.255:8800: write request (MAC addressing 02:4C:43:00:02:01"))
        << link.Logs();
    // The bystander hears the broadcast too.
    ASSERT_TRUE(link.emulators[1]->WaitFor("write request (MAC addressing 02:4C:43:00:02:01"))
        << link.Logs();
  }

  const int reads = ConfirmUntilVerdict(tool, link, 2, c.answered);
  ASSERT_EQ(tool.messages.messages.size(), 1u);
  ExpectVerdictMessage(tool, tool.messages.messages.front(), c.verdict, c.differing);
  EXPECT_EQ(reads, c.confirmingReads);
  EXPECT_FALSE(tool.conversation->tMody()->isActive());
  if (!c.silentAfterRead) {
    const QString readOfTheCard =
        QStringLiteral("10.233.1.1:4400 -> 255.255.255.255:8800: read by MAC 02:4C:43:00:02:01");
    EXPECT_EQ(ReadsAfterTheWrite(*link.emulators[0], readOfTheCard, c.confirmingReads),
              c.confirmingReads)
        << link.emulators[0]->Output().toStdString();
  }
  // The bystander kept its values; the card kept its address: its row is as listed.
  EXPECT_EQ(link.emulators[1]->Count("stored the write"), 0)
      << link.emulators[1]->Output().toStdString();
  const auto& rows = tool.form->devices().model->rows();
  const auto row = std::ranges::find(rows, card.mac.toStdString(), &protocol::DeviceRow::Mac);
  ASSERT_NE(row, rows.end());
  EXPECT_EQ(row->Ip, card.address.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Verdicts, WindowWriteInNamespaces,
    ::testing::Values(VerdictCase{"Stored", {}, false, 1, 1, "item_update_success"},
                      VerdictCase{"StaleFirst",
                                  {QStringLiteral("--stale"), QStringLiteral("1")},
                                  false,
                                  2,
                                  2,
                                  "item_update_success"},
                      VerdictCase{"WriteIgnored",
                                  {QStringLiteral("--ignore-writes")},
                                  false,
                                  3,
                                  3,
                                  "item_update_failed",
                                  "ServerPort"},
                      VerdictCase{"NeverAnswers", {}, true, 3, 0, "item_update_failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowInNamespaces, ACardMovedByTheWriteIsFollowedToItsNewAddress) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  CardOnLink card = Card("card", "10.233.2.11", "02:4C:43:00:01:01", 53);
  card.spareAddresses = {QStringLiteral("10.233.2.19")};
  WindowLink link(QStringLiteral("wmove"));
  const auto failure = link.Build({kToolAddress}, {card});
  ASSERT_FALSE(failure.has_value()) << *failure;
  testsupport::NamespaceEntry inTool(*link.tool);
  ASSERT_TRUE(inTool.entered()) << inTool.error().toStdString();
  ToolWindows tool(kEnglishSettings, NamespaceMachine());
  ASSERT_TRUE(tool.ShowAndBind());
  ASSERT_NO_FATAL_FAILURE(FindAndOpen(tool, link, 1, card.mac));
  Emulator& emulator = *link.emulators[0];
  EXPECT_FALSE(tool.conversation->state().UseMacAddressing);
  EXPECT_EQ(emulator.Seen("10.233.1.1:4400 -> 10.233.2.11:8800: read by IP", 2), 2)
      << emulator.Output().toStdString();

  tool.form->panel().edtIP[3]->setText(QStringLiteral("19"));
  ClickSubmit(*tool.form);
  ASSERT_TRUE(tool.messages.messages.empty()) << tool.messages.messages.front().toStdString();
  ASSERT_TRUE(emulator.WaitFor("card 1 stored the write; its IP is 10.233.2.19"))
      << emulator.Output().toStdString();
  EXPECT_EQ(emulator.Seen("10.233.1.1:4400 -> 10.233.2.11:8800: write request (IP addressing", 1),
            1);
  // Until the wait is over the row still names the old address.
  EXPECT_EQ(tool.form->devices().model->rows()[0].Ip, "10.233.2.11");

  EXPECT_EQ(ConfirmUntilVerdict(tool, link, 2, 1), 1);
  ASSERT_EQ(tool.messages.messages.size(), 1u);
  EXPECT_EQ(tool.messages.messages.front(), tool.Text("item_update_success"));
  EXPECT_EQ(tool.form->devices().model->rows()[0].Ip, "10.233.2.19");
  EXPECT_EQ(tool.conversation->state().SelectedDeviceIP, QStringLiteral("10.233.2.19"));
  EXPECT_EQ(emulator.Seen("10.233.1.1:4400 -> 10.233.2.19:8800: read by IP", 1), 1)
      << emulator.Output().toStdString();

  // Refresh asks the new address too.
  ClickRefresh(*tool.form);
  ASSERT_TRUE(tool.WaitForParameterReplies(4)) << emulator.Output().toStdString();
  EXPECT_EQ(emulator.Seen("10.233.1.1:4400 -> 10.233.2.19:8800: read by IP", 2), 2);
  EXPECT_EQ(tool.form->panel().edtIP[3]->text(), QStringLiteral("19"));
}

}  // namespace
}  // namespace ledcard::ui::testing
