// The endpoint on real links: two private namespaces joined by two veth pairs.
//
//   host namespace                         card namespace
//   hostA 10.77.0.1/24  <-- veth -->  cardA 10.78.0.2/24, 10.77.0.2/24
//   hostB 10.79.0.1/24  <-- veth -->  cardB 10.80.0.2/24
//
// A card on another subnet (10.78.0.2) can only answer by broadcast; the endpoint bound to
// 10.77.0.1 must hear it, and must not hear broadcasts that came in on the other adapter.
#include <gtest/gtest.h>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <memory>

#include "common/qt_bytes.h"
#include "net/adapters.h"
#include "net/udp_endpoint.h"
#include "net_test_support.h"
#include "support/netns.h"

namespace ledcard::net {
namespace {

using test::Outcome;
using test::ReceivedDatagrams;
using test::WaitUntil;
using testsupport::NamespaceEntry;
using testsupport::NamespacesUnavailable;
using testsupport::NetworkNamespace;
using testsupport::TestNetwork;

// Runs UdpEndpoint over kernel network links, so that adapter choice and limited broadcasts behave
// as on a real network. The fixture builds the links in SetUp or skips the test. A socket stays in
// the namespace it was created in, so the helpers enter a namespace just long enough to open one,
// and the test body then drives both ends from a single thread. What the endpoint hears reaches
// the tests through its receiver, while the event loop turns inside WaitUntil or qWait.
constexpr quint16 kEndpointPort = 46400;
constexpr quint16 kCardPort = 46880;

const QHostAddress kLimitedBroadcast(QHostAddress::Broadcast);

class EndpointOnVethLinks : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const std::optional<QString> reason = NamespacesUnavailable()) {
      GTEST_SKIP() << reason->toStdString();
    }
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
      if (QHostAddress(QStringLiteral("10.76.0.0")).isInSubnet(address, 14)) {
        GTEST_SKIP() << "this host already uses 10.76.0.0/14, the test links' addresses";
      }
    }
    host_ = network_.AddNamespace(QStringLiteral("host"));
    card_ = network_.AddNamespace(QStringLiteral("card"));
    ASSERT_TRUE(host_ != nullptr && card_ != nullptr) << network_.error().toStdString();
    // Order matters: a link must exist before it gets an address, and each add also puts the peer
    // straight into the card namespace, so cardA and cardB are there when the onCard steps run.
    // The hardware addresses are fixed because the adapter test compares them.
    const QString onHost[] = {
        QStringLiteral("link add hostA type veth peer name cardA netns ") + card_->name(),
        QStringLiteral("link add hostB type veth peer name cardB netns ") + card_->name(),
        QStringLiteral("link set hostA address 02:00:00:00:77:01"),
        QStringLiteral("link set hostB address 02:00:00:00:77:02"),
        QStringLiteral("addr add 10.77.0.1/24 dev hostA"),
        QStringLiteral("addr add 10.79.0.1/24 dev hostB"),
        QStringLiteral("link set hostA up"),
        QStringLiteral("link set hostB up"),
    };
    const QString onCard[] = {
        QStringLiteral("addr add 10.78.0.2/24 dev cardA"),
        QStringLiteral("addr add 10.77.0.2/24 dev cardA"),
        QStringLiteral("addr add 10.80.0.2/24 dev cardB"),
        QStringLiteral("link set cardA up"),
        QStringLiteral("link set cardB up"),
    };
    // Ip returns no value for a step that worked. The first failing step ends SetUp with a fatal
    // failure, and GoogleTest then does not run the test body.
    for (const QString& step : onHost) ASSERT_EQ(host_->Ip(step), std::nullopt);
    for (const QString& step : onCard) ASSERT_EQ(card_->Ip(step), std::nullopt);
  }

  // The endpoint, opened inside the host namespace on hostA's address.
  void OpenEndpoint() {
    NamespaceEntry inside(*host_);
    ASSERT_TRUE(inside.entered()) << inside.error().toStdString();
    ASSERT_EQ(Outcome(endpoint_.bind(QStringLiteral("10.77.0.1"), kEndpointPort)), QString());
  }

  // A card socket inside the card namespace, bound to one of its addresses.
  std::unique_ptr<QUdpSocket> CardSocket(const char* address, quint16 port) {
    NamespaceEntry inside(*card_);
    if (!inside.entered()) return nullptr;
    auto socket = std::make_unique<QUdpSocket>();
    const QHostAddress bound =
        *address ? QHostAddress(QString::fromLatin1(address)) : QHostAddress(QHostAddress::AnyIPv4);
    if (!socket->bind(bound, port)) return nullptr;
    return socket;
  }

  // A socket of the test's in the host namespace that shares the endpoint's broadcast port:
  // every limited broadcast that reaches the port reaches it and the endpoint's listener in
  // one go, whichever link it came in on.
  std::unique_ptr<QUdpSocket> BroadcastWitness() {
    NamespaceEntry inside(*host_);
    if (!inside.entered()) return nullptr;
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(kLimitedBroadcast, kEndpointPort,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
      return nullptr;
    }
    return socket;
  }

  // Members are destroyed in reverse order, so the endpoint closes its sockets before the network
  // goes. The two pointers below come from network_ and are not deleted here.
  TestNetwork network_{QStringLiteral("endpoint")};
  NetworkNamespace* host_ = nullptr;
  NetworkNamespace* card_ = nullptr;
  UdpEndpoint endpoint_;
};

TEST_F(EndpointOnVethLinks, HearsBroadcastAnswersOnTheChosenAdapterOnly) {
  ASSERT_NO_FATAL_FAILURE(OpenEndpoint());
  EXPECT_TRUE(endpoint_.hearsLimitedBroadcast());
  ReceivedDatagrams received(endpoint_);
  const auto otherSubnetCard = CardSocket("10.78.0.2", kCardPort);
  const auto cardOnOtherAdapter = CardSocket("10.80.0.2", kCardPort);
  const auto witness = BroadcastWitness();
  ASSERT_TRUE(otherSubnetCard && cardOnOtherAdapter && witness);

  cardOnOtherAdapter->writeDatagram(QByteArray("other adapter"), kLimitedBroadcast, kEndpointPort);
  otherSubnetCard->writeDatagram(QByteArray("first"), kLimitedBroadcast, kEndpointPort);
  otherSubnetCard->writeDatagram(QByteArray("second"), kLimitedBroadcast, kEndpointPort);
  int witnessed = 0;
  ASSERT_TRUE(WaitUntil([&] {
    while (witness->hasPendingDatagrams()) {
      witness->receiveDatagram();
      ++witnessed;
    }
    return witnessed >= 3;
  }));
  // All three wait at the endpoint now. Markers sent after them to either of its sockets
  // come after them: a duplicate from the bound socket, or the other adapter's datagram,
  // would come before the markers.
  const QByteArray broadcastMarker("broadcast marker");
  const QByteArray unicastMarker("unicast marker");
  otherSubnetCard->writeDatagram(broadcastMarker, kLimitedBroadcast, kEndpointPort);
  otherSubnetCard->writeDatagram(unicastMarker, QHostAddress(QStringLiteral("10.77.0.1")),
                                 kEndpointPort);
  ASSERT_TRUE(WaitUntil([&] {
    return received.datagrams.contains(broadcastMarker) &&
           received.datagrams.contains(unicastMarker);
  }));
  QList<QByteArray> heard = received.datagrams;
  heard.removeAll(broadcastMarker);
  heard.removeAll(unicastMarker);
  EXPECT_EQ(heard, (QList<QByteArray>{"first", "second"}));
  EXPECT_EQ(received.datagrams.size(), 4);
}

TEST_F(EndpointOnVethLinks, SearchBroadcastLeavesThroughTheChosenAdapter) {
  ASSERT_NO_FATAL_FAILURE(OpenEndpoint());
  const auto listener = CardSocket("", kCardPort);
  ASSERT_TRUE(listener);
  const QByteArray search = QByteArray::fromHex("a1150200 00ff");
  ASSERT_EQ(
      Outcome(endpoint_.send(protocol::Destination{"255.255.255.255", true, kCardPort}, search)),
      QString());
  ASSERT_TRUE(WaitUntil([&] { return listener->hasPendingDatagrams(); }));
  const QNetworkDatagram request = listener->receiveDatagram();
  EXPECT_EQ(request.data(), search);
  EXPECT_EQ(request.senderAddress(), QHostAddress(QStringLiteral("10.77.0.1")));
  EXPECT_EQ(request.senderPort(), kEndpointPort);
}

// The bound socket and the broadcast socket feed one handler: while it runs (here a nested
// event loop, as a message box makes), neither hands it another datagram.
TEST_F(EndpointOnVethLinks, BothSocketsHandOnOneDatagramAtATime) {
  ASSERT_NO_FATAL_FAILURE(OpenEndpoint());
  const auto sameSubnetCard = CardSocket("10.77.0.2", kCardPort);
  const auto otherSubnetCard = CardSocket("10.78.0.2", kCardPort);
  const auto witness = BroadcastWitness();
  ASSERT_TRUE(sameSubnetCard && otherSubnetCard && witness);
  const QHostAddress endpointAddress(QStringLiteral("10.77.0.1"));

  QList<QByteArray> handled;
  int depth = 0;
  int deepest = 0;
  endpoint_.setReceiver([&](const ReceivedDatagram& received) {
    const QByteArray datagram = ToQByteArray(received.bytes);
    deepest = std::max(deepest, ++depth);
    handled.push_back(datagram);
    if (handled.size() == 1) {
      // Over the same link, so that once the broadcast has come the unicast has too.
      sameSubnetCard->writeDatagram(QByteArray("unicast"), endpointAddress, kEndpointPort);
      otherSubnetCard->writeDatagram(QByteArray("broadcast"), kLimitedBroadcast, kEndpointPort);
      EXPECT_TRUE(WaitUntil([&] { return witness->hasPendingDatagrams(); }));
      test::TurnEventLoop();
    }
    --depth;
  });
  sameSubnetCard->writeDatagram(QByteArray("first"), endpointAddress, kEndpointPort);
  ASSERT_TRUE(WaitUntil([&] { return handled.size() >= 3; }));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(handled.front(), QByteArray("first"));
  EXPECT_TRUE(handled.contains(QByteArray("broadcast")));
  EXPECT_TRUE(handled.contains(QByteArray("unicast")));
}

TEST_F(EndpointOnVethLinks, AdaptersAreTheNamespacesLinksWithTheirAddresses) {
  AdapterEnumeration enumeration;
  {
    NamespaceEntry inside(*host_);
    ASSERT_TRUE(inside.entered());
    enumeration = EnumerateAdapters();
  }
  EXPECT_FALSE(enumeration.Failed);
  // Records are numbered from 1, hardware addresses are written with dashes, and the namespace's
  // loopback interface is not among them.
  EXPECT_EQ(enumeration.Records,
            (std::vector<TAdapterInfo>{{1, "hostA", "10.77.0.1", "02-00-00-00-77-01"},
                                       {2, "hostB", "10.79.0.1", "02-00-00-00-77-02"}}));

  NetworkNamespace* empty = network_.AddNamespace(QStringLiteral("empty"));
  ASSERT_NE(empty, nullptr) << network_.error().toStdString();
  NamespaceEntry inside(*empty);
  ASSERT_TRUE(inside.entered());
  // A namespace without links has loopback alone; finding no adapter counts as a failure, with no
  // records.
  const AdapterEnumeration nothing = EnumerateAdapters();
  EXPECT_TRUE(nothing.Failed);
  EXPECT_TRUE(nothing.Records.empty());
}

// Refused before anything is sent; the test still runs in a namespace of its own, with only
// loopback, so that a regression could not put a broadcast on the machine's network.
TEST(EndpointOnLoopback, RefusesABroadcastFromALoopbackAddress) {
  if (const std::optional<QString> reason = NamespacesUnavailable()) {
    GTEST_SKIP() << reason->toStdString();
  }
  TestNetwork network(QStringLiteral("lo-only"));
  NetworkNamespace* loopbackOnly = network.AddNamespace(QStringLiteral("lo"));
  ASSERT_NE(loopbackOnly, nullptr) << network.error().toStdString();
  NamespaceEntry inside(*loopbackOnly);
  ASSERT_TRUE(inside.entered()) << inside.error().toStdString();
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.0.1"), 24401)), QString());
  const protocol::Destination broadcast{"255.255.255.255", true, 8800};
  const QString failure = Outcome(endpoint.send(broadcast, QByteArray::fromHex("a1150200 00ff")));
  ASSERT_FALSE(failure.isEmpty());
  EXPECT_TRUE(failure.contains(QStringLiteral("loopback address 127.0.0.1")))
      << failure.toStdString();
  // A unicast from the same endpoint is still sent.
  EXPECT_EQ(Outcome(endpoint.send(protocol::Destination{"127.0.0.1", false, 8800},
                                  QByteArray::fromHex("a1150200 00ff"))),
            QString());
}

}  // namespace
}  // namespace ledcard::net
