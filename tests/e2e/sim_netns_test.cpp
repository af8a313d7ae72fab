// Two emulated cards on another subnet of the tool's link, one of them answering by broadcast:
// the tool's side finds both with a broadcast search and reaches each by MAC. Everything runs
// inside network namespaces this test makes and removes; it needs root and skips otherwise.
#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTest>
#include <QUdpSocket>
#include <algorithm>
#include <csignal>
#include <memory>

#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"
#include "support/netns.h"

namespace ledcard {
namespace {

using testsupport::NamespaceEntry;
using testsupport::NetworkNamespace;
using testsupport::TestNetwork;

constexpr int kWaitMs = 10000;
const QString kToolAddress = QStringLiteral("10.231.1.1");
// Index i stands for the same card in both arrays and in the test's loops; index 1 is the one
// started with broadcast replies.
const QString kCardAddresses[] = {QStringLiteral("10.231.2.11"), QStringLiteral("10.231.2.12")};
const QString kCardMacs[] = {QStringLiteral("02:4C:43:00:01:01"),
                             QStringLiteral("02:4C:43:00:02:01")};

// Text that doesn't parse marks the test as failed but doesn't stop it, since EXPECT is used in a
// function that returns a value.
MacBytes Mac(const QString& text) {
  MacBytes mac{};
  EXPECT_TRUE(ParseMacText(text.toStdString(), mac));
  return mac;
}

struct Received {
  Bytes datagram;
  bool byBroadcast = false;  // arrived at 255.255.255.255:4400
};

// The tool's side: its endpoint on 10.231.1.1:4400 and the receiver of broadcast replies.
class ToolSide {
 public:
  // Qt opens UDP sockets with the broadcast permission on.
  bool Bind() {
    const auto shared = QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint;
    return unicast_.bind(QHostAddress(kToolAddress), protocol::kLocalPort, shared) &&
           broadcast_.bind(QHostAddress(QString::fromLatin1(protocol::kBroadcastAddress)),
                           protocol::kLocalPort, shared);
  }
  void Broadcast(const Bytes& datagram) {
    unicast_.writeDatagram(
        reinterpret_cast<const char*>(datagram.data()), static_cast<qint64>(datagram.size()),
        QHostAddress(QString::fromLatin1(protocol::kBroadcastAddress)), protocol::kDevicePort);
  }
  // Waits until at least count datagrams are in or the time is up, then hands over all of them and
  // leaves the store empty for the next request. It can return fewer or more than asked, which is
  // why callers check the exact size.
  std::vector<Received> Take(std::size_t count) {
    [[maybe_unused]] const bool all = QTest::qWaitFor(
        [&] {
          // The unicast socket is emptied first, so the order of the results doesn't show which
          // reply arrived first.
          Drain(unicast_, false);
          Drain(broadcast_, true);
          return arrived_.size() >= count;
        },
        kWaitMs);
    return std::exchange(arrived_, {});
  }
  // Takes what is there already without waiting for more.
  std::vector<Received> TakeArrived() {
    Drain(unicast_, false);
    Drain(broadcast_, true);
    return std::exchange(arrived_, {});
  }

 private:
  void Drain(QUdpSocket& socket, bool byBroadcast) {
    while (socket.hasPendingDatagrams()) {
      const QByteArray data = socket.receiveDatagram().data();
      arrived_.push_back({Bytes(data.begin(), data.end()), byBroadcast});
    }
  }
  QUdpSocket unicast_;
  QUdpSocket broadcast_;
  std::vector<Received> arrived_;
};

TEST(SimInNamespaces, BroadcastSearchFindsBothCardsAndMacRequestsReachTheRightOne) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();

  // The link: the tool on 10.231.1.0/24, the cards on 10.231.2.0/24, one bridge between.
  TestNetwork network(QStringLiteral("sim"));
  NetworkNamespace* tool =
      network.AddMember(QStringLiteral("tool"), kToolAddress + QStringLiteral("/24"));
  NetworkNamespace* cards[] = {
      network.AddMember(QStringLiteral("card1"), kCardAddresses[0] + QStringLiteral("/24")),
      network.AddMember(QStringLiteral("card2"), kCardAddresses[1] + QStringLiteral("/24"))};
  ASSERT_TRUE(tool && cards[0] && cards[1]) << network.error().toStdString();
  // The cards reach the tool's subnet on the link itself, so unicast replies work.
  for (NetworkNamespace* card : cards) {
    const auto error =
        card->Ip({QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("10.231.1.0/24"),
                  QStringLiteral("dev"), QStringLiteral("eth0")});
    ASSERT_FALSE(error.has_value()) << error->toStdString();
  }

  testsupport::EmulatorProcess emulators[2];
  for (int i = 0; i < 2; ++i) {
    QStringList arguments = {QStringLiteral("--bind"), kCardAddresses[i],
                             QStringLiteral("--first-mac"), kCardMacs[i], QStringLiteral("-v")};
    if (i == 1) arguments << QStringLiteral("--reply") << QStringLiteral("broadcast");
    ASSERT_TRUE(StartEmulatorIn(emulators[i], *cards[i], arguments))
        << emulators[i].Output().toStdString();
  }

  NamespaceEntry inTool(*tool);
  ASSERT_TRUE(inTool.entered()) << inTool.error().toStdString();
  ToolSide side;
  ASSERT_TRUE(side.Bind());

  // A broadcast search: card 1 answers the sender, card 2 by broadcast.
  side.Broadcast(protocol::SearchRequest());
  std::vector<Received> replies = side.Take(2);
  ASSERT_EQ(replies.size(), 2u) << emulators[0].Output().toStdString()
                                << emulators[1].Output().toStdString();
  std::ranges::sort(replies, {}, &Received::byBroadcast);
  protocol::DeviceList list;
  for (const Received& reply : replies) ASSERT_TRUE(list.Accept(reply.datagram).has_value());
  EXPECT_FALSE(replies[0].byBroadcast);
  EXPECT_TRUE(replies[1].byBroadcast);
  const std::vector<protocol::DeviceRow> rows = list.rows();
  for (int i = 0; i < 2; ++i) {
    const std::optional<protocol::rModemInfo> record = list.FindByMac(kCardMacs[i].toStdString());
    ASSERT_TRUE(record) << kCardMacs[i].toStdString();
    EXPECT_EQ(record->MaskText, "255.255.255.0");
    EXPECT_TRUE(protocol::UsesMacAddressing(record->VersionByte));
    const auto row = std::ranges::find(rows, kCardMacs[i].toStdString(), &protocol::DeviceRow::Mac);
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(row->Ip, kCardAddresses[i].toStdString());
  }

  // A read by MAC, by broadcast: only card 2 answers, by broadcast.
  side.Broadcast(protocol::ReadRequestByMac(Mac(kCardMacs[1])));
  replies = side.Take(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_TRUE(replies[0].byBroadcast);
  protocol::ParameterSet card2;
  protocol::ApplyReply(card2, protocol::DecodeParameterReply(replies[0].datagram));
  EXPECT_EQ(card2.CardMac, Mac(kCardMacs[1]));
  EXPECT_EQ(DottedText(card2.CardIP), kCardAddresses[1].toStdString());
  ASSERT_TRUE(emulators[0].WaitFor(QStringLiteral("ignored: it reaches no card")));

  // A write by MAC, by broadcast, names card 1: card 1 stores it and card 2 does not.
  side.Broadcast(protocol::ReadRequestByMac(Mac(kCardMacs[0])));
  replies = side.Take(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_FALSE(replies[0].byBroadcast);
  protocol::ParameterSet card1;
  protocol::ApplyReply(card1, protocol::DecodeParameterReply(replies[0].datagram));
  protocol::ParameterSet written = card1;
  written.PixelWidth = 256;
  written.ServerAddress = {10, 231, 1, 1};
  written.ServerPort = 9100;
  const Result<Bytes> request = protocol::BuildWriteRequest(written, true, Mac(kCardMacs[0]));
  ASSERT_TRUE(request.ok()) << request.error().message;
  side.Broadcast(*request);
  ASSERT_TRUE(emulators[0].WaitFor(QStringLiteral("card 1 stored the write")))
      << emulators[0].Output().toStdString();
  ASSERT_TRUE(emulators[1].WaitFor(QStringLiteral("ignored: it reaches no card"), 2))
      << emulators[1].Output().toStdString();

  for (int i = 0; i < 2; ++i) {
    side.Broadcast(protocol::ReadRequestByMac(Mac(kCardMacs[i])));
    replies = side.Take(1);
    ASSERT_EQ(replies.size(), 1u);
    protocol::ParameterSet shown;
    protocol::ApplyReply(shown, protocol::DecodeParameterReply(replies[0].datagram));
    EXPECT_EQ(shown, i == 0 ? written : card2) << "card " << i + 1;
  }
  EXPECT_TRUE(side.TakeArrived().empty()) << "each request had exactly one answer";
}

}  // namespace
}  // namespace ledcard
