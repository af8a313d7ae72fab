// A burst that takes long to handle is handed on in slices: between them the owning thread's
// other events run (timers, painting, the operator's clicks), and nothing is lost or reordered.
#include <gtest/gtest.h>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTimer>
#include <QUdpSocket>

#include "common/qt_bytes.h"
#include "net/udp_endpoint.h"
#include "net_test_support.h"

namespace ledcard::net {
namespace {

using test::Outcome;

using test::WaitUntil;

TEST(UdpEndpointSlices, LetsOtherEventsRunWhileALongBurstIsHandled) {
  const QString address = QStringLiteral("127.206.1.1");
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(address, 46401)), QString());
  QUdpSocket card;
  ASSERT_TRUE(card.bind(QHostAddress(QStringLiteral("127.206.1.2")), 46881));

  // Other work of the thread: a zero timer that counts how often the loop came round.
  int turns = 0;
  QTimer other;
  other.setInterval(0);
  QObject::connect(&other, &QTimer::timeout, [&] { ++turns; });

  // Each datagram costs 1 ms to handle, so the burst takes far longer than one slice.
  constexpr int kBurst = 60;
  std::vector<int> order;
  std::vector<int> turnsSeen;
  endpoint.setReceiver([&](const ReceivedDatagram& received) {
    const QByteArray datagram = ToQByteArray(received.bytes);
    QElapsedTimer busy;
    busy.start();
    while (busy.nsecsElapsed() < 1'000'000) {
    }
    order.push_back(static_cast<unsigned char>(datagram.at(0)));
    turnsSeen.push_back(turns);
  });
  for (int n = 0; n < kBurst; ++n) {
    ASSERT_EQ(card.writeDatagram(QByteArray(1, static_cast<char>(n)), QHostAddress(address), 46401),
              1);
  }
  other.start();
  ASSERT_TRUE(WaitUntil([&] { return order.size() >= static_cast<std::size_t>(kBurst); }));

  std::vector<int> expected(kBurst);
  for (int n = 0; n < kBurst; ++n) expected[static_cast<std::size_t>(n)] = n;
  EXPECT_EQ(order, expected);
  // At most one slice's worth handled between two turns of the loop.
  int longestRun = 0;
  int run = 0;
  for (std::size_t i = 0; i < turnsSeen.size(); ++i) {
    run = (i > 0 && turnsSeen[i] == turnsSeen[i - 1]) ? run + 1 : 1;
    longestRun = std::max(longestRun, run);
  }
  EXPECT_LE(longestRun, UdpEndpoint::kDrainSliceMs + 1) << "datagrams handed on without a break";
  EXPECT_GT(turnsSeen.back(), turnsSeen.front());
}

}  // namespace
}  // namespace ledcard::net
