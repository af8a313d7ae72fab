// Listening on the host's other adapters during a search, over loopback addresses that stand
// for two adapters: only the adapter the endpoint is not bound to is listened on, each card is
// counted once, what names no card is not counted, and nothing is heard once it stops. Each
// test has addresses of its own (127.0.6N.0/24), so tests run side by side.
#include <gtest/gtest.h>
#include <QHostAddress>
#include <QUdpSocket>

#include "net/adapter_reply_listener.h"
#include "net_test_support.h"
#include "protocol/card_side.h"

namespace ledcard::net {
namespace {

using test::WaitUntil;

constexpr quint16 kToolPort = 46440;

AdapterEnumeration TwoAdapters(const QString& bound, const QString& other) {
  AdapterEnumeration adapters;
  adapters.Records.push_back({1, "eth0", bound.toStdString(), "02-00-00-00-00-01"});
  adapters.Records.push_back({2, "eth1", other.toStdString(), "02-00-00-00-00-02"});
  return adapters;
}

QByteArray DiscoveryReply(std::uint8_t last) {
  return ToQByteArray(protocol::EncodeDiscoveryReply("LED", {0x02, 0x4C, 0x43, 0x00, 0x00, last},
                                                     {127, 0, 62, last}, {255, 0, 0, 0}, 54));
}

class CardsOnTheOtherAdapter : public ::testing::Test {
 protected:
  explicit CardsOnTheOtherAdapter(int block)
      : bound_(QStringLiteral("127.0.%1.1").arg(block)),
        other_(QStringLiteral("127.0.%1.2").arg(block)),
        listener_([this] { return TwoAdapters(bound_, other_); }, kToolPort) {
    card_.bind(QHostAddress(QStringLiteral("127.0.%1.9").arg(block)), 0);
  }
  void Send(const QString& to, const QByteArray& datagram) {
    ASSERT_EQ(card_.writeDatagram(datagram, QHostAddress(to), kToolPort), datagram.size());
  }
  int CardsHeard() const {
    const auto heard = listener_.heard();
    return heard.empty() ? 0 : heard.front().cards;
  }

  const QString bound_;
  const QString other_;
  AdapterReplyListener listener_;
  QUdpSocket card_;
};

class CountedOnce : public CardsOnTheOtherAdapter {
 protected:
  CountedOnce() : CardsOnTheOtherAdapter(61) {}
};
class StoppedAndStarted : public CardsOnTheOtherAdapter {
 protected:
  StoppedAndStarted() : CardsOnTheOtherAdapter(63) {}
};
class PortTaken : public CardsOnTheOtherAdapter {
 protected:
  PortTaken() : CardsOnTheOtherAdapter(64) {}
};

TEST_F(CountedOnce, EachCardOnceAndNamedWithItsAdapter) {
  listener_.Start(bound_);
  EXPECT_EQ(listener_.listeningAddresses(), QStringList{other_});
  Send(other_, DiscoveryReply(1));
  Send(other_, DiscoveryReply(1));  // the next round's answer
  Send(other_, DiscoveryReply(2));
  // A search request from another program on that adapter names no card.
  Send(other_, QByteArray::fromHex("a115020000ff"));
  ASSERT_TRUE(WaitUntil([&] { return CardsHeard() == 2; })) << CardsHeard();
  Send(other_, DiscoveryReply(3));
  ASSERT_TRUE(WaitUntil([&] { return CardsHeard() == 3; }));
  listener_.Stop();
  EXPECT_TRUE(listener_.listeningAddresses().isEmpty());

  const auto heard = listener_.heard();
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard.front().adapter.Description, "eth1");
  EXPECT_EQ(heard.front().adapter.IpAddress, other_.toStdString());
  EXPECT_EQ(heard.front().cards, 3);
  // The hint falls only when the endpoint listed no card itself.
  ASSERT_TRUE(listener_.HintAfterSearch(0).has_value());
  EXPECT_EQ(listener_.HintAfterSearch(0)->cards, 3);
  EXPECT_FALSE(listener_.HintAfterSearch(1).has_value());
}

TEST_F(StoppedAndStarted, NothingIsHeardOnceStoppedAndANewStartForgets) {
  listener_.Start(bound_);
  Send(other_, DiscoveryReply(1));
  ASSERT_TRUE(WaitUntil([&] { return CardsHeard() == 1; }));
  listener_.Stop();
  QUdpSocket late;
  EXPECT_TRUE(late.bind(QHostAddress(other_), kToolPort)) << "the port is free again";
  late.close();
  listener_.Start(bound_);
  EXPECT_EQ(CardsHeard(), 0);
  // An endpoint bound to every address leaves no other adapter.
  listener_.Start(QString());
  EXPECT_TRUE(listener_.listeningAddresses().isEmpty());
}

TEST_F(PortTaken, APortTakenOnAnAdapterIsLeftToItsProgram) {
  QUdpSocket other;
  ASSERT_TRUE(other.bind(QHostAddress(other_), kToolPort));
  listener_.Start(bound_);
  EXPECT_TRUE(listener_.listeningAddresses().isEmpty());
  Send(other_, DiscoveryReply(1));
  ASSERT_TRUE(WaitUntil([&] { return other.hasPendingDatagrams(); }));
  EXPECT_EQ(CardsHeard(), 0);
}

}  // namespace
}  // namespace ledcard::net
