// The configuration window on a real link: the adapter dialog at start-up over the real
// interfaces of the tool's namespace, a broadcast search that finds cards on the tool's subnet
// and on another one (which answers by broadcast), the search window's countdown, count and
// stop button, the first card read into the panel, and a search by address that asks one card
// only. Everything runs inside network namespaces the test makes and removes; it needs root and
// skips otherwise.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <algorithm>

#include "ui/device_list_model.h"
#include "window_link.h"

namespace ledcard::ui::testing {
namespace {

const CardOnLink kOldCardElsewhere = Card("card1", "10.233.2.11", "02:4C:43:00:01:01", 53);
const CardOnLink kCardAnsweringByBroadcast =
    Card("card2", "10.233.2.12", "02:4C:43:00:02:01", 54, true);
const CardOnLink kCardBeside = Card("card3", "10.233.1.21", "02:4C:43:00:03:01", 54);

std::string Octets(const OctetEdits& edits) {
  QStringList texts;
  for (const QLineEdit* edit : edits) texts << edit->text();
  return texts.join(QLatin1Char('.')).toStdString();
}

TEST(WindowInNamespaces, BroadcastSearchListsEveryCardAndOpensTheFirst) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  WindowLink link(QStringLiteral("wsearch"));
  const std::vector<CardOnLink> cards = {kOldCardElsewhere, kCardAnsweringByBroadcast, kCardBeside};
  const auto failure = link.Build({kToolAddress, QStringLiteral("10.233.3.1")}, cards);
  ASSERT_FALSE(failure.has_value()) << *failure;
  testsupport::NamespaceEntry inTool(*link.tool);
  ASSERT_TRUE(inTool.entered()) << inTool.error().toStdString();

  // Two addresses on the tool's interface: the operator picks one, and is not asked again.
  ToolWindows tool(kEnglishSettings, NamespaceMachine());
  tool.form->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tool.adapterDialog->isVisible(); }, kDatagramWaitMs));
  auto* adapters = tool.adapterDialog->findChild<QTableWidget*>(QStringLiteral("lvNetCard"));
  ASSERT_EQ(adapters->rowCount(), 2);
  int chosen = -1;
  for (int row = 0; row < 2; ++row) {
    EXPECT_EQ(adapters->item(row, 1)->text(), QStringLiteral("eth0"));
    EXPECT_EQ(adapters->item(row, 3)->text().count(QLatin1Char('-')), 5);
    if (adapters->item(row, 2)->text() == kToolAddress) chosen = row;
  }
  ASSERT_GE(chosen, 0);
  adapters->selectRow(chosen);
  tool.adapterDialog->findChild<QCheckBox*>(QStringLiteral("cbNotShow"))->setChecked(true);
  tool.adapterDialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tool.addressChoice->startupDone(); }, kDatagramWaitMs));
  ASSERT_TRUE(tool.endpoint->isOpen());
  EXPECT_EQ(tool.endpoint->localAddress(), kToolAddress);
  EXPECT_TRUE(tool.endpoint->hearsLimitedBroadcast());
  EXPECT_FALSE(tool.form->settings().IsShowMulNetCard);

  TForm3* window = tool.Search();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(tool.conversation->state().TargetIP.isEmpty());
  tool.conversation->tSendSpanTimer();
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(3)) << link.Logs();
  for (auto& emulator : link.emulators) {
    EXPECT_EQ(emulator->Seen("10.233.1.1:4400 -> 255.255.255.255:8800: search request", 1), 1)
        << emulator->Output().toStdString();
  }
  const std::vector<protocol::DeviceRow> listed = window->rows();
  ASSERT_EQ(listed.size(), 3u);
  for (const CardOnLink& card : cards) {
    SCOPED_TRACE(card.member.toStdString());
    const auto row = std::ranges::find(listed, card.mac.toStdString(), &protocol::DeviceRow::Mac);
    ASSERT_NE(row, listed.end());
    EXPECT_EQ(row->Ip, card.address.toStdString());
    EXPECT_EQ(row->Model, "LED-SIM");
    const std::optional<protocol::rModemInfo> record =
        tool.conversation->DeviceList().FindByMac(card.mac.toStdString());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->VersionByte, card.version);
    EXPECT_EQ(record->MaskText, "255.255.255.0");
  }

  // One second of the countdown: the count catches up, the bar moves; then the stop button.
  window->tSTimeTimer();
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbSModm"))->text(), QStringLiteral("3"));
  EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("lbSTime"))->text(), QStringLiteral("2"));
  EXPECT_EQ(window->findChild<QProgressBar*>(QStringLiteral("SpBar"))->value(), 10);
  const std::vector<protocol::DeviceRow> found = window->rows();
  QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("btStop")), Qt::LeftButton);
  QCoreApplication::processEvents();
  EXPECT_EQ(tool.form->state().OpenSearchWindow, nullptr);
  EXPECT_FALSE(tool.conversation->tSendSpan()->isActive());
  EXPECT_EQ(tool.form->devices().model->rows(), found);

  // The first row is read as its version says, and shown.
  ASSERT_TRUE(tool.WaitForParameterReplies(1)) << link.Logs();
  const protocol::DeviceRow& first = found.front();
  EXPECT_EQ(tool.form->devices().edtMACAddr->text().toStdString(), first.Mac);
  EXPECT_EQ(Octets(tool.form->panel().edtIP), first.Ip);

  // The card on the other subnet: read by MAC through the broadcast address, answered by
  // broadcast, shown.
  ASSERT_TRUE(OpenCard(*tool.form, kCardAnsweringByBroadcast.mac));
  EXPECT_TRUE(tool.conversation->state().UseMacAddressing);
  ASSERT_TRUE(tool.WaitForParameterReplies(2)) << link.Logs();
  EXPECT_EQ(tool.form->devices().edtMACAddr->text(), kCardAnsweringByBroadcast.mac);
  EXPECT_EQ(Octets(tool.form->panel().edtIP), kCardAnsweringByBroadcast.address.toStdString());
  EXPECT_GE(link.emulators[1]->Seen(
                "10.233.1.1:4400 -> 255.255.255.255:8800: read by MAC 02:4C:43:00:02:01", 1),
            1);
  EXPECT_TRUE(tool.messages.messages.empty());
}

TEST(WindowInNamespaces, SearchByAddressAsksTheTypedCardOnly) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  WindowLink link(QStringLiteral("wtarget"));
  const auto failure = link.Build({kToolAddress}, {kOldCardElsewhere, kCardBeside});
  ASSERT_FALSE(failure.has_value()) << *failure;
  testsupport::NamespaceEntry inTool(*link.tool);
  ASSERT_TRUE(inTool.entered()) << inTool.error().toStdString();

  ToolWindows tool(kEnglishSettings, NamespaceMachine());
  ASSERT_TRUE(tool.ShowAndBind());
  EXPECT_FALSE(tool.adapterDialog->isVisible()) << "one address: nothing to choose";
  ASSERT_EQ(tool.endpoint->localAddress(), kToolAddress);

  TForm3* window = tool.SearchByAddress(kCardBeside.address.split(QLatin1Char('.')));
  ASSERT_NE(window, nullptr);
  tool.conversation->tSendSpanTimer();
  ASSERT_TRUE(tool.WaitForDiscoveryReplies(1)) << link.Logs();
  tool.RunCountdownOut(window);
  ASSERT_EQ(tool.form->devices().model->rowCount(), 1);
  EXPECT_EQ(tool.form->devices().model->rows().front().Mac, kCardBeside.mac.toStdString());
  EXPECT_EQ(link.emulators[0]->Count("search request"), 0)
      << link.emulators[0]->Output().toStdString();

  // A card of version 54 is read by MAC, at the typed address and without broadcast.
  ASSERT_TRUE(tool.WaitForParameterReplies(1)) << link.Logs();
  EXPECT_TRUE(tool.conversation->state().UseMacAddressing);
  EXPECT_EQ(link.emulators[1]->Seen(
                "10.233.1.1:4400 -> 10.233.1.21:8800: read by MAC 02:4C:43:00:03:01", 1),
            1)
      << link.emulators[1]->Output().toStdString();
  EXPECT_EQ(tool.endpoint->broadcastPermission(), std::optional<bool>(false));
  EXPECT_EQ(tool.form->devices().edtMACAddr->text(), kCardBeside.mac);
}

}  // namespace
}  // namespace ledcard::ui::testing
