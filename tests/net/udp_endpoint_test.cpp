// The endpoint over loopback only: a plain QUdpSocket on another 127/8 address plays the card.
// Each test has its own pair of addresses, so tests may run side by side.
#include <gtest/gtest.h>
#include <QFile>
#include <QHostAddress>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#ifdef __linux__
#include <unistd.h>
#endif

#include "common/qt_bytes.h"
#include "net/host_resolution.h"
#include "net/udp_endpoint.h"
#include "net_test_support.h"
#include "support/wine.h"

namespace ledcard::net {
namespace {

using test::Outcome;

using test::ReceivedDatagrams;
using test::WaitUntil;

// Exchanges datagrams between UdpEndpoint and plain sockets playing the card, covering binding,
// sending, ordering, size limits, failure texts and handlers that re-enter the event loop. Calls
// that can fail go through Outcome, where an empty text stands for success. Datagrams sent to the
// endpoint wait in its receive buffer until the event loop turns, as it does inside WaitUntil; the
// endpoint then passes them to its receiver, either a ReceivedDatagrams or a lambda. The last
// tests need no socket: they check how ResolveHost turns text into an address or an error.
constexpr quint16 kEndpointPort = 46400;
constexpr quint16 kCardPort = 46880;

const QByteArray kSearchRequest = QByteArray::fromHex("a1150200 00ff");

// The arguments come in a different order than the fields of Destination, where the broadcast flag
// stands before the port.
protocol::Destination To(const QString& host, quint16 port, bool broadcast = false) {
  return protocol::Destination{host.toStdString(), broadcast, port};
}

// A card on a loopback address: it records what it receives and answers the sender.
class LoopbackCard {
 public:
  LoopbackCard(const QString& address, quint16 port) {
    bound = socket.bind(QHostAddress(address), port);
  }
  // Waits for the next datagram and returns it; invalid when none came.
  QNetworkDatagram next(int timeoutMs = 5000) {
    if (!WaitUntil([this] { return socket.hasPendingDatagrams(); }, timeoutMs)) return {};
    return socket.receiveDatagram();
  }
  void answer(const QNetworkDatagram& request, const QByteArray& reply) {
    socket.writeDatagram(reply, request.senderAddress(),
                         static_cast<quint16>(request.senderPort()));
  }
  void sendTo(const QString& address, quint16 port, const QByteArray& datagram) {
    ASSERT_EQ(socket.writeDatagram(datagram, QHostAddress(address), port), datagram.size());
  }
  // What reaches the card before a marker sent now from a socket of the test's: loopback
  // hands datagrams over in the order they were sent, so one still on its way comes first.
  QList<QByteArray> ReceivedBeforeMarker() {
    QUdpSocket marker;
    marker.writeDatagram(kMarker, socket.localAddress(), socket.localPort());
    QList<QByteArray> before;
    for (QNetworkDatagram datagram = next(); datagram.isValid(); datagram = next()) {
      if (datagram.data() == kMarker) return before;
      before.append(datagram.data());
    }
    ADD_FAILURE() << "the marker did not reach the card";
    return before;
  }
  static inline const QByteArray kMarker = QByteArrayLiteral("marker");
  bool bound = false;
  QUdpSocket socket;
};

struct HostCase {
  const char* host;         // as the destination gives it
  const char* cardAddress;  // where that host must lead
  quint16 cardPort;
};
void PrintTo(const HostCase& c, std::ostream* out) { *out << c.host; }

class EndpointSendsToHost : public ::testing::TestWithParam<HostCase> {};

TEST_P(EndpointSendsToHost, CardReceivesTheRequestAndEveryAnswerArrivesAsOneSignal) {
  const HostCase& c = GetParam();
  LoopbackCard card(QString::fromLatin1(c.cardAddress), c.cardPort);
  ASSERT_TRUE(card.bound);
  UdpEndpoint endpoint;
  // A port of its own, not the card's: under Wine one port on two loopback addresses clashes.
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.1"), c.cardPort + 1000)), QString());
  ReceivedDatagrams received(endpoint);

  ASSERT_EQ(Outcome(endpoint.send(To(QString::fromLatin1(c.host), c.cardPort), kSearchRequest)),
            QString());
  const QNetworkDatagram request = card.next();
  ASSERT_TRUE(request.isValid());
  EXPECT_EQ(request.data(), kSearchRequest);
  // Wine's socket is bound to every address and sends from 127.0.0.1.
  if (!testsupport::UnderWine()) {
    EXPECT_EQ(request.senderAddress(), QHostAddress(QStringLiteral("127.0.9.1")));
  }
  EXPECT_EQ(request.senderPort(), c.cardPort + 1000);

  const QList<QByteArray> answers = {QByteArray::fromHex("a1020341 4243ff"),
                                     QByteArray::fromHex("a1050401 020304ff"),
                                     QByteArray::fromHex("a1200136ff")};
  for (const QByteArray& answer : answers) card.answer(request, answer);
  // Sent last from the same socket, so it comes last: a duplicate would come before it.
  card.answer(request, LoopbackCard::kMarker);
  ASSERT_TRUE(WaitUntil([&] { return received.datagrams.contains(LoopbackCard::kMarker); }));
  EXPECT_EQ(received.datagrams, answers + QList<QByteArray>{LoopbackCard::kMarker});
}

INSTANTIATE_TEST_SUITE_P(DottedAndLocalhost, EndpointSendsToHost,
                         ::testing::Values(HostCase{"127.0.10.1", "127.0.10.1", 46881},
                                           HostCase{"localhost", "127.0.0.1", 46882},
                                           HostCase{"LOCALHOST", "127.0.0.1", 46883},
                                           HostCase{"LocalHost", "127.0.0.1", 46884}));

// Without CAP_NET_ADMIN the kernel caps the receive buffer at net.core.rmem_max; a burst of
// 2,000 small datagrams needs about 1.7 MB of it.
std::string SmallReceiveBufferReason() {
#ifdef __linux__
  if (geteuid() == 0) return {};
  QFile limit(QStringLiteral("/proc/sys/net/core/rmem_max"));
  // A limit that cannot be read gives no reason to skip; the burst is then simply tried.
  if (!limit.open(QIODevice::ReadOnly)) return {};
  const long long bytes = limit.readAll().trimmed().toLongLong();
  // Linux doubles a requested receive buffer size for its own bookkeeping, so a limit of 1 MiB can
  // still yield 2 MiB, enough for the 1.7 MB. Content that is not a number reads as 0 and skips
  // the test too.
  if (bytes < 1024 * 1024) {
    return "net.core.rmem_max is " + std::to_string(bytes) +
           " bytes; the burst needs 1 MiB (sysctl -w net.core.rmem_max=8388608, or run as root)";
  }
#endif
  return {};
}

TEST(UdpEndpoint, BurstOfTwoThousandAnswersArrivesCompleteAndInOrder) {
  if (testsupport::UnderWine()) {
    // Seen on this project's Wine: after the burst every later Wine process of the run took
    // 20 s more to end.
    GTEST_SKIP() << "under Wine a burst of 2,000 datagrams can leave wineserver slow for every "
                    "process after it";
  }
  if (const std::string reason = SmallReceiveBufferReason(); !reason.empty()) {
    GTEST_SKIP() << reason;
  }
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.2"), kEndpointPort)), QString());
  ReceivedDatagrams received(endpoint);
  LoopbackCard fleet(QStringLiteral("127.0.10.2"), kCardPort);
  ASSERT_TRUE(fleet.bound);

  // The whole burst is queued before the endpoint reads the first one, as when a fleet
  // answers one search at once: only the receive buffer holds it.
  constexpr int kCards = 2000;
  for (int card = 0; card < kCards; ++card) {
    // Thirteen bytes, of which 5 and 6 carry the card number, high byte first. Card 1999 is
    // 0x07CF: byte 5 becomes 0x07, byte 6 becomes 0xCF, and reading back gives 7 * 256 + 207 =
    // 1999.
    QByteArray reply = QByteArray::fromHex("a105040a000000ff a1200136ff");
    reply[5] = static_cast<char>(card >> 8);
    reply[6] = static_cast<char>(card & 0xFF);
    fleet.sendTo(QStringLiteral("127.0.9.2"), kEndpointPort, reply);
  }
  ASSERT_TRUE(WaitUntil([&] { return received.datagrams.size() >= kCards; }))
      << "received " << received.datagrams.size() << " of " << kCards;
  ASSERT_EQ(received.datagrams.size(), kCards);
  for (int card = 0; card < kCards; ++card) {
    const QByteArray& reply = received.datagrams[card];
    ASSERT_EQ(reply.size(), 13);
    // The casts matter where char is signed: 0xCF would become -49 and spoil the number.
    EXPECT_EQ((static_cast<quint8>(reply[5]) << 8) | static_cast<quint8>(reply[6]), card);
  }
}

TEST(UdpEndpoint, DropsDatagramsLargerThan8192BytesAndKeepsTheRest) {
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.3"), kEndpointPort)), QString());
  ReceivedDatagrams received(endpoint);
  LoopbackCard card(QStringLiteral("127.0.10.3"), kCardPort);
  ASSERT_TRUE(card.bound);

  const QList<int> sent = {170, 8193, 171, 9000, 8192, 60000, 1};
  for (int size : sent)
    card.sendTo(QStringLiteral("127.0.9.3"), kEndpointPort, QByteArray(size, 'x'));
  const QByteArray marker = QByteArray::fromHex("a1200101ff");
  card.sendTo(QStringLiteral("127.0.9.3"), kEndpointPort, marker);

  ASSERT_TRUE(WaitUntil(
      [&] { return !received.datagrams.isEmpty() && received.datagrams.back() == marker; }));
  QList<int> sizes;
  for (const QByteArray& datagram : received.datagrams) sizes.push_back(datagram.size());
  EXPECT_EQ(sizes, (QList<int>{170, 171, 8192, 1, 5}));
}

TEST(UdpEndpoint, EachDatagramOfALongQueueKeepsItsOwnSender) {
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.20"), kEndpointPort)), QString());
  ReceivedDatagrams received(endpoint);
  LoopbackCard first(QStringLiteral("127.0.10.20"), kCardPort);
  LoopbackCard second(QStringLiteral("127.0.10.21"), kCardPort + 1);
  ASSERT_TRUE(first.bound && second.bound);

  // Queued before the first read and longer than several batches of the endpoint's reads,
  // with a datagram too large for the endpoint among them.
  constexpr int kDatagrams = 150;
  for (int n = 0; n < kDatagrams; ++n) {
    // Datagrams 0, 3, 6 and so on come from the second card, 50 of the 150, so the sender changes
    // within any three in a row. Length and fill byte both derive from n, which makes every
    // datagram recognisable.
    LoopbackCard& card = n % 3 == 0 ? second : first;
    card.sendTo(QStringLiteral("127.0.9.20"), kEndpointPort,
                QByteArray(1 + n, static_cast<char>(n)));
    // Not counted in kDatagrams: it must vanish without shifting the sender of what follows, so
    // datagram 71 still has to appear at index 71.
    if (n == 70) card.sendTo(QStringLiteral("127.0.9.20"), kEndpointPort, QByteArray(8193, 'x'));
  }
  ASSERT_TRUE(WaitUntil([&] { return received.datagrams.size() >= kDatagrams; }));
  ASSERT_EQ(received.datagrams.size(), kDatagrams);
  for (int n = 0; n < kDatagrams; ++n) {
    const bool fromSecond = n % 3 == 0;
    EXPECT_EQ(received.datagrams[n], QByteArray(1 + n, static_cast<char>(n))) << n;
    // Under Wine a socket bound to one loopback address sends from 127.0.0.1; the ports still
    // tell the two senders apart.
    if (!testsupport::UnderWine()) {
      EXPECT_EQ(received.senders[n],
                (Ipv4{127, 0, 10, static_cast<std::uint8_t>(fromSecond ? 21 : 20)}))
          << n;
    }
    EXPECT_EQ(received.senderPorts[n], fromSecond ? kCardPort + 1 : kCardPort) << n;
  }
}

TEST(UdpEndpoint, SendOnAClosedEndpointOpensItWithItsBinding) {
  LoopbackCard card(QStringLiteral("127.0.10.4"), kCardPort);
  ASSERT_TRUE(card.bound);
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.4"), kEndpointPort)), QString());
  // Closing drops the socket but keeps address and port, which the send below uses to open it
  // again.
  endpoint.close();
  ASSERT_FALSE(endpoint.isOpen());
  ReceivedDatagrams received(endpoint);

  ASSERT_EQ(Outcome(endpoint.send(To(QStringLiteral("127.0.10.4"), kCardPort), kSearchRequest)),
            QString());
  EXPECT_TRUE(endpoint.isOpen());
  const QNetworkDatagram request = card.next();
  ASSERT_TRUE(request.isValid());
  if (!testsupport::UnderWine()) {  // as above
    EXPECT_EQ(request.senderAddress(), QHostAddress(QStringLiteral("127.0.9.4")));
  }
  EXPECT_EQ(request.senderPort(), kEndpointPort);
  card.answer(request, QByteArray::fromHex("a1200136ff"));
  ASSERT_TRUE(WaitUntil([&] { return received.datagrams.size() == 1; }));
}

TEST(UdpEndpoint, BindToAnAddressOfNoInterfaceFailsAndEverySendThenFails) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  LoopbackCard card(QStringLiteral("127.0.10.5"), kCardPort);
  ASSERT_TRUE(card.bound);
  UdpEndpoint endpoint;
  EXPECT_EQ(Outcome(endpoint.bind(QStringLiteral("10.9.9.9"), kEndpointPort)),
            QStringLiteral("address 10.9.9.9 is not an address of this host"));
  EXPECT_FALSE(endpoint.isOpen());
  EXPECT_EQ(endpoint.localAddress(), QStringLiteral("10.9.9.9"));  // kept for the next send

  for (int attempt = 0; attempt < 2; ++attempt) {
    const QString failure =
        Outcome(endpoint.send(To(QStringLiteral("127.0.10.5"), kCardPort), kSearchRequest));
    EXPECT_EQ(failure, QStringLiteral("cannot open the endpoint: address 10.9.9.9 is not an "
                                      "address of this host"));
    EXPECT_FALSE(endpoint.isOpen());
  }
  EXPECT_EQ(card.ReceivedBeforeMarker(), QList<QByteArray>{});
}

// Whatever holds the port, and however it asked for it, a second endpoint does not share it.
// Each case has an address of its own: the cases run side by side.
struct HolderCase {
  const char* name;
  const char* holderAddress;
  std::function<bool(const QString& address, quint16 port)> hold;  // keeps what it binds
  const char* endpointAddress;                                     // empty: all local addresses
};

void PrintTo(const HolderCase& c, std::ostream* out) { *out << c.name; }

class PortHeld : public ::testing::TestWithParam<HolderCase> {};

std::vector<std::unique_ptr<QObject>>& Holders() {
  static std::vector<std::unique_ptr<QObject>> holders;
  return holders;
}

bool HoldWithSocket(const QString& address, quint16 port, QAbstractSocket::BindMode mode) {
  auto socket = std::make_unique<QUdpSocket>();
  const bool bound = socket->bind(QHostAddress(address), port, mode);
  Holders().push_back(std::move(socket));
  return bound;
}

bool HoldWithEndpoint(const QString& address, quint16 port) {
  auto other = std::make_unique<UdpEndpoint>();
  const bool bound = other->bind(address, port).ok();
  Holders().push_back(std::move(other));
  return bound;
}

TEST_P(PortHeld, TheSecondBindFailsNamingThePort) {
  const HolderCase& c = GetParam();
  if (testsupport::UnderWine() && QString::fromLatin1(c.endpointAddress).isEmpty()) {
    GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  }
  ASSERT_TRUE(c.hold(QLatin1String(c.holderAddress), kEndpointPort));
  UdpEndpoint endpoint;
  const Status bound = endpoint.bind(QLatin1String(c.endpointAddress), kEndpointPort);
  EXPECT_EQ(Outcome(bound), QStringLiteral("port 46400 is in use (another ledcard program?)"));
  EXPECT_EQ(bound.error().kind, ErrorKind::PortInUse);
  EXPECT_FALSE(endpoint.isOpen());
  Holders().clear();
}

INSTANTIATE_TEST_SUITE_P(
    Holders, PortHeld,
    ::testing::Values(
        HolderCase{"SocketThatDoesNotShare", "127.0.9.11",
                   [](const QString& address, quint16 port) {
                     return HoldWithSocket(address, port, QAbstractSocket::DontShareAddress);
                   },
                   "127.0.9.11"},
        // A program that asks to share is refused all the same: the endpoint does not.
        HolderCase{"SocketThatAsksToShare", "127.0.9.12",
                   [](const QString& address, quint16 port) {
                     return HoldWithSocket(
                         address, port,
                         QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint);
                   },
                   "127.0.9.12"},
        // Another ledcard program's endpoint: the window's, or another client's.
        HolderCase{"AnotherEndpoint", "127.0.9.13", HoldWithEndpoint, "127.0.9.13"},
        HolderCase{"AnotherEndpointOnOneAddressAndThisOnAll", "127.0.9.14", HoldWithEndpoint, ""}),
    [](const ::testing::TestParamInfo<HolderCase>& info) { return std::string(info.param.name); });

TEST(UdpEndpoint, ItsPortIsFreeAgainOnceClosed) {
  UdpEndpoint first;
  ASSERT_EQ(Outcome(first.bind(QStringLiteral("127.0.9.15"), kEndpointPort)), QString());
  UdpEndpoint second;
  EXPECT_EQ(second.bind(QStringLiteral("127.0.9.15"), kEndpointPort).error().kind,
            ErrorKind::PortInUse);
  first.close();
  EXPECT_EQ(Outcome(second.bind(QStringLiteral("127.0.9.15"), kEndpointPort)), QString());
}

TEST(UdpEndpoint, BindToTextThatIsNoIpv4AddressSaysSo) {
  UdpEndpoint endpoint;
  // An IPv6 address is well formed, yet bind takes IPv4 alone; the host name below gets the same
  // refusal.
  EXPECT_EQ(Outcome(endpoint.bind(QStringLiteral("::1"), kEndpointPort)),
            QStringLiteral("address ::1 is not an IPv4 address"));
  EXPECT_EQ(Outcome(endpoint.bind(QStringLiteral("host.example"), kEndpointPort)),
            QStringLiteral("address host.example is not an IPv4 address"));
  EXPECT_FALSE(endpoint.isOpen());
}

TEST(UdpEndpoint, BroadcastPermissionFollowsEachDestination) {
  LoopbackCard card(QStringLiteral("127.0.10.7"), kCardPort);
  ASSERT_TRUE(card.bound);
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.7"), kEndpointPort)), QString());
  EXPECT_EQ(endpoint.broadcastPermission(), true);  // on until a send says otherwise

  for (bool broadcast : {false, false, true, false, true}) {
    ASSERT_EQ(Outcome(endpoint.send(To(QStringLiteral("127.0.10.7"), kCardPort, broadcast),
                                    kSearchRequest)),
              QString());
    EXPECT_EQ(endpoint.broadcastPermission(), broadcast);
    EXPECT_TRUE(card.next().isValid());
  }
  endpoint.close();
  EXPECT_EQ(endpoint.broadcastPermission(), std::nullopt);
}

TEST(UdpEndpoint, SendFailuresAreReportedAsText) {
  LoopbackCard card(QStringLiteral("127.0.10.8"), kCardPort);
  ASSERT_TRUE(card.bound);
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.8"), kEndpointPort)), QString());

  EXPECT_EQ(
      Outcome(endpoint.send(To(QStringLiteral("127.0.10.8"), kCardPort), QByteArray(70000, 'x'))),
      QStringLiteral("datagram of 70000 bytes is too large for UDP (at most 65507)"));
  EXPECT_EQ(Outcome(endpoint.send(To(QStringLiteral("::1"), kCardPort), kSearchRequest)),
            QStringLiteral("destination ::1 is not an IPv4 address"));
  EXPECT_EQ(Outcome(endpoint.send(To(QString(), kCardPort), kSearchRequest)),
            QStringLiteral("no destination address given"));
  EXPECT_EQ(card.ReceivedBeforeMarker(), QList<QByteArray>{});
  EXPECT_TRUE(endpoint.isOpen());
}

// A handler may open a message box (a nested event loop) or re-bind the endpoint; datagrams
// still come one at a time, in order, each once.
TEST(UdpEndpoint, HandlerWithANestedEventLoopStillGetsOneDatagramAtATime) {
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.9"), kEndpointPort)), QString());
  LoopbackCard card(QStringLiteral("127.0.10.9"), kCardPort);
  ASSERT_TRUE(card.bound);

  QList<QByteArray> handled;
  int depth = 0;
  int deepest = 0;
  endpoint.setReceiver([&](const ReceivedDatagram& received) {
    const QByteArray datagram = ToQByteArray(received.bytes);
    deepest = std::max(deepest, ++depth);
    handled.push_back(datagram);
    if (handled.size() == 1) {
      // Everything else arrives while this handler still runs.
      for (char n = 2; n <= 5; ++n) {
        card.sendTo(QStringLiteral("127.0.9.9"), kEndpointPort, QByteArray(1, n));
      }
      // Loopback has them waiting at the endpoint as soon as they are sent.
      test::TurnEventLoop();
    }
    --depth;
  });
  card.sendTo(QStringLiteral("127.0.9.9"), kEndpointPort, QByteArray(1, 1));
  ASSERT_TRUE(WaitUntil([&] { return handled.size() >= 5; }));
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(handled, (QList<QByteArray>{QByteArray(1, 1), QByteArray(1, 2), QByteArray(1, 3),
                                        QByteArray(1, 4), QByteArray(1, 5)}));
}

TEST(UdpEndpoint, HandlerThatRebindsTheEndpointKeepsReceivingOnTheNewSocket) {
  UdpEndpoint endpoint;
  ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.10"), kEndpointPort)), QString());
  LoopbackCard card(QStringLiteral("127.0.10.10"), kCardPort);
  ASSERT_TRUE(card.bound);

  QList<QByteArray> handled;
  endpoint.setReceiver([&](const ReceivedDatagram& received) {
    const QByteArray datagram = ToQByteArray(received.bytes);
    handled.push_back(datagram);
    // Rebinding on the first datagram replaces the socket whose datagram is being handled at this
    // moment. Doing it once is enough, and later datagrams are just recorded.
    if (handled.size() == 1) {
      ASSERT_EQ(Outcome(endpoint.bind(QStringLiteral("127.0.9.10"), kEndpointPort)), QString());
    }
  });
  card.sendTo(QStringLiteral("127.0.9.10"), kEndpointPort, QByteArray("first"));
  // The handler has finished its rebind by the time this wait ends, so the second datagram goes to
  // the new socket. Sent earlier, it could be queued on the old one and go with it.
  ASSERT_TRUE(WaitUntil([&] { return handled.size() == 1; }));
  card.sendTo(QStringLiteral("127.0.9.10"), kEndpointPort, QByteArray("second"));
  ASSERT_TRUE(WaitUntil([&] { return handled.size() == 2; }));
  EXPECT_EQ(handled.back(), QByteArray("second"));
}

struct ResolutionCase {
  const char* host;
  const char* address;  // empty when the text must be refused
  const char* error;
};
void PrintTo(const ResolutionCase& c, std::ostream* out) { *out << '"' << c.host << '"'; }

class ResolveHostText : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(ResolveHostText, GivesTheAddressOrSaysWhy) {
  const ResolutionCase& c = GetParam();
  const Result<QHostAddress> resolved = ResolveHost(QString::fromLatin1(c.host));
  EXPECT_EQ(resolved.error().message, c.error);
  if (*c.address != '\0') {
    ASSERT_TRUE(resolved.ok());
    EXPECT_EQ(*resolved, QHostAddress(QString::fromLatin1(c.address)));
  } else {
    ASSERT_FALSE(resolved.ok());
    EXPECT_EQ(resolved.error().kind, ErrorKind::Unresolved);
  }
}

// No case here needs a name server: host names other than "localhost" are not resolved.
INSTANTIATE_TEST_SUITE_P(WithoutNameLookup, ResolveHostText,
                         ::testing::Values(ResolutionCase{"192.168.1.100", "192.168.1.100", ""},
                                           ResolutionCase{"255.255.255.255", "255.255.255.255", ""},
                                           ResolutionCase{"localhost", "127.0.0.1", ""},
                                           ResolutionCase{"LOCALHOST", "127.0.0.1", ""},
                                           ResolutionCase{"lOcAlHoSt", "127.0.0.1", ""},
                                           ResolutionCase{"::1", "",
                                                          "destination ::1 is not an IPv4 address"},
                                           ResolutionCase{"", "", "no destination address given"}));

}  // namespace
}  // namespace ledcard::net
