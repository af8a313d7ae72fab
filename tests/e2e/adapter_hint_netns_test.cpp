// The adapter hint on a real pair of links: the tool's namespace has two adapters, the window
// is bound to the first (10.78.0.1 on eth0), and the card answers on the second (10.77.0.1 on
// eth1). The card hears the search on the first link, where it has no route back, and answers
// by broadcast from its address on the second; the endpoint hears nothing on its adapter, the
// window's listener hears the card on eth1, and the search's end names eth1. Nothing is sent
// from eth1. Everything runs inside namespaces the test makes and removes; it needs root and
// skips otherwise.
#include <gtest/gtest.h>

#include <QTableView>

#include "net/adapter_reply_listener.h"
#include "ui/device_list_model.h"
#include "ui/status_line.h"
#include "window_link.h"

namespace ledcard::ui::testing {
namespace {

constexpr char kBoundToTheFirstAdapter[] =
    "[LgType]\nLgType=2\n[Params]\nDHCP=1\nSearchTimes=3\n[IsShowMulNetCard]\n"
    "IsShowMulNetCard=0\n[ServerIP]\nServerIP=10.78.0.1\n";

TEST(AdapterHintInNamespaces, CardsThatAnswerOnlyOnAnotherAdapterAreNamedThere) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();
  testsupport::TestNetwork network(QStringLiteral("ahint"));
  testsupport::NetworkNamespace* tool =
      network.AddMember(QStringLiteral("tool"), QStringLiteral("10.78.0.1/24"));
  ASSERT_NE(tool, nullptr) << network.error().toStdString();
  // The card is on the first link too, without an address there the tool could reach.
  testsupport::NetworkNamespace* card =
      network.AddMember(QStringLiteral("card"), QStringLiteral("10.79.0.2/24"));
  ASSERT_NE(card, nullptr) << network.error().toStdString();
  // The second link: a veth pair straight from the tool's namespace to the card's.
  const QStringList steps[] = {
      {QStringLiteral("link"), QStringLiteral("add"), QStringLiteral("eth1"),
       QStringLiteral("type"), QStringLiteral("veth"), QStringLiteral("peer"),
       QStringLiteral("name"), QStringLiteral("eth1"), QStringLiteral("netns"), card->name()},
      {QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.77.0.1/24"),
       QStringLiteral("dev"), QStringLiteral("eth1")},
      {QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth1"), QStringLiteral("up")},
  };
  for (const QStringList& step : steps) {
    const auto error = tool->Ip(step);
    ASSERT_FALSE(error.has_value()) << error->toStdString();
  }
  for (const QStringList& step :
       {QStringList{QStringLiteral("addr"), QStringLiteral("add"), QStringLiteral("10.77.0.2/24"),
                    QStringLiteral("dev"), QStringLiteral("eth1")},
        QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("eth1"),
                    QStringLiteral("up")}}) {
    const auto error = card->Ip(step);
    ASSERT_FALSE(error.has_value()) << error->toStdString();
  }
  Emulator emulator;
  ASSERT_TRUE(emulator.StartCommand(card->ExecCommand(
      QStringLiteral(LEDCARD_SIM_PATH),
      {QStringLiteral("--bind"), QStringLiteral("10.77.0.2"), QStringLiteral("--first-mac"),
       QStringLiteral("02:4C:43:00:07:01"), QStringLiteral("--reply"), QStringLiteral("broadcast"),
       QStringLiteral("-v")})))
      << emulator.Output().toStdString();

  testsupport::NamespaceEntry inTool(*tool);
  ASSERT_TRUE(inTool.entered()) << inTool.error().toStdString();
  ToolWindows windows(kBoundToTheFirstAdapter, NamespaceMachine());
  ASSERT_TRUE(windows.ShowAndBind());
  ASSERT_EQ(windows.endpoint->localAddress(), QStringLiteral("10.78.0.1"));

  TForm3* search = windows.Search();
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(windows.adapterListener->listeningAddresses(),
            QStringList{QStringLiteral("10.77.0.1")});
  windows.conversation->tSendSpanTimer();
  ASSERT_TRUE(emulator.WaitFor("10.78.0.1:4400 -> 255.255.255.255:8800: search request"))
      << emulator.Output().toStdString();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !windows.adapterListener->heard().empty(); }, kDatagramWaitMs))
      << emulator.Output().toStdString();
  windows.RunCountdownOut(search);

  EXPECT_EQ(windows.form->devices().model->rowCount(), 0);
  EXPECT_EQ(windows.arrivals->discoveryReplies, 0) << "the bound adapter heard no card";
  EXPECT_EQ(windows.form->statusLine().status(),
            QStringLiteral("No card answered on 10.78.0.1; 1 cards answered on 10.77.0.1 (eth1): "
                           "choose that adapter in Configuration → Choice network"));
  // Everything the card heard came from the bound address; the second adapter sent nothing.
  EXPECT_EQ(emulator.Count("10.77.0.1:"), 0) << emulator.Output().toStdString();
  EXPECT_TRUE(windows.messages.messages.empty());
}

}  // namespace
}  // namespace ledcard::ui::testing
