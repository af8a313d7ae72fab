// The emulator's faults, seen from the client's side: lost replies, stale values after a
// write, foreign bytes around the frames, writes that are not stored, datagrams it ignores.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <algorithm>
#include <ostream>
#include <utility>

#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/write_request.h"
#include "sim/sim_harness.h"
#include "support/wine.h"

namespace ledcard::simtest {
namespace {

using protocol::ParameterSet;

// Options in `extra` follow the common ones. The output must stay as talkative as the tests
// expect, since they wait for its lines to know that a datagram has been handled.
QStringList CardArguments(quint16 port, QStringList extra) {
  return QStringList{QStringLiteral("--bind"), QString::fromLatin1(kCardBlock),
                     QStringLiteral("--port"), QString::number(port), QStringLiteral("-v")} +
         extra;
}

// Reads card 1 by IP. Take(1) hands over whatever has arrived, so a surplus reply fails the size
// check as well as a missing one. The check is an EXPECT because a gtest ASSERT cannot be used in
// a function that returns a value; with no reply the caller goes on with a default block.
ParameterSet ReadOnce(CardClient& client) {
  client.Send(protocol::ReadRequestByIp(), CardAddress(1));
  const std::vector<Bytes> replies = client.Take(1);
  EXPECT_EQ(replies.size(), 1u);
  return replies.empty() ? ParameterSet{} : Shown(replies[0]);
}

// Builds a write for card 1 under IP addressing, which the `false` selects. A refused block is
// reported as a failure here and gives empty bytes.
Bytes WriteOf(const ParameterSet& values) {
  Result<Bytes> request = protocol::BuildWriteRequest(values, false, CardMac(1));
  EXPECT_TRUE(request.ok());
  return request.ok() ? *request : Bytes{};
}

// Needs two cards so that the expected number of drops tells the requests apart: the search draws
// a reply from both cards and the two reads one each, 2 + 1 + 1 = 4.
TEST(SimFaults, DropOneLosesEveryReply) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const quint16 port = kFirstPort + 10;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(CardArguments(port, {QStringLiteral("--cards"), QStringLiteral("2"),
                                             QStringLiteral("--drop"), QStringLiteral("1.0")})))
      << sim.Output().toStdString();
  CardClient client(port);

  client.Send(protocol::SearchRequest(), CardAddress(1));
  client.Send(protocol::ReadRequestByIp(), CardAddress(2));
  client.Send(protocol::ReadRequestByMac(CardMac(1)), CardAddress(1));
  // Two discovery replies and two parameter replies, each dropped where it would be sent.
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("reply dropped"), 4)) << sim.Output().toStdString();
  // Silence means something only after the wait above: without the four log lines an empty socket
  // could just mean that the requests were not handled yet.
  EXPECT_TRUE(client.TakeArrived().empty());
  // The totals are printed at exit, so the emulator has to end before its output is searched for
  // them.
  ASSERT_EQ(sim.Stop(), 0);
  EXPECT_TRUE(sim.Output().contains(QStringLiteral("replies=0 dropped=4")))
      << sim.Output().toStdString();
}

TEST(SimFaults, StaleOneAnswersTheOldValuesOnceThenTheNew) {
  const quint16 port = kFirstPort + 11;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(CardArguments(port, {QStringLiteral("--stale"), QStringLiteral("1")})))
      << sim.Output().toStdString();
  CardClient client(port);

  const ParameterSet before = ReadOnce(client);
  // Starting from the block just read keeps the write valid and makes the two server fields the
  // only difference between `before` and `written`.
  ParameterSet written = before;
  written.ServerAddress = {10, 20, 30, 40};
  written.ServerPort = 7777;
  client.Send(WriteOf(written), CardAddress(1));
  // The reads must come after the write is stored; a read that overtook it would return the old
  // values for the wrong reason.
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("stored the write")));

  EXPECT_EQ(ReadOnce(client), before) << "the first read after the write is stale";
  EXPECT_EQ(ReadOnce(client), written);
  // With --stale 1 a single read is stale. This third read shows that the old block does not come
  // back once the new one has been seen.
  EXPECT_EQ(ReadOnce(client), written);
}

TEST(SimFaults, IgnoreWritesKeepsTheBlock) {
  const quint16 port = kFirstPort + 12;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(CardArguments(port, {QStringLiteral("--ignore-writes")})))
      << sim.Output().toStdString();
  CardClient client(port);

  const ParameterSet before = ReadOnce(client);
  ParameterSet written = before;
  written.PixelWidth = 1024;
  client.Send(WriteOf(written), CardAddress(1));
  // The log line proves that the write arrived. Without it the unchanged block below could equally
  // come from a lost datagram or a read that was too early.
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("not stored (--ignore-writes)")));
  EXPECT_EQ(ReadOnce(client), before);
}

TEST(SimFaults, GarbledRepliesStillDecodeToTheCardsValues) {
  const quint16 port = kFirstPort + 13;
  SimProcess sim;
  // The 120-character model has to come back whole from among the foreign bytes, while the reply
  // stays within the length limit checked below.
  ASSERT_TRUE(sim.Start(CardArguments(port, {QStringLiteral("--garbage"), QStringLiteral("--model"),
                                             QString(120, QLatin1Char('M'))})))
      << sim.Output().toStdString();
  CardClient client(port);

  client.Send(protocol::SearchRequest(), CardAddress(1));
  const std::vector<Bytes> discovery = client.Take(1);
  ASSERT_EQ(discovery.size(), 1u);
  EXPECT_GT(discovery[0].size(), 155u) << "foreign bytes were added";
  EXPECT_LE(discovery[0].size(), protocol::kDiscoveryReplyMaxLength)
      << "and it still goes to the discovery decoder";
  const protocol::DiscoveryFields fields = protocol::DecodeDiscoveryFields(discovery[0]);
  EXPECT_EQ(fields.Model, std::string(120, 'M'));
  EXPECT_EQ(fields.MacText, MacText(CardMac(1)));
  EXPECT_EQ(fields.IpText, "127.0.31.1");
  // No firmware option is passed, so 54 is what the emulator uses by default. The width and the
  // server port checked further down are defaults too.
  EXPECT_EQ(fields.Version, 54);

  // The read is repeated so that the decoder has to find the frames in several garbled replies,
  // not in one lucky arrangement.
  for (int read = 0; read < 5; ++read) {
    client.Send(protocol::ReadRequestByIp(), CardAddress(1));
    const std::vector<Bytes> replies = client.Take(1);
    ASSERT_EQ(replies.size(), 1u);
    // Without garbage a parameter reply is exactly 171 bytes, which the read tests check, so a
    // longer one shows that bytes were added.
    EXPECT_GT(replies[0].size(), 171u);
    const protocol::ParameterReply reply = protocol::DecodeParameterReply(replies[0]);
    EXPECT_EQ(reply.FrameOrder.size(), 12u) << "exactly the card's frames are found";
    const ParameterSet shown = Shown(replies[0]);
    EXPECT_EQ(shown.CardMac, CardMac(1));
    EXPECT_EQ(shown.PixelWidth, 64);
    EXPECT_EQ(shown.ServerPort, 5005);
  }
}

TEST(SimFaults, MalformedDatagramsAreIgnoredAndCounted) {
  const quint16 port = kFirstPort + 14;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(CardArguments(port, {}))) << sim.Output().toStdString();
  CardClient client(port);

  Bytes cutWrite = WriteOf(ReadOnce(client));
  cutWrite.pop_back();
  const std::vector<Bytes> malformed = {
      {},
      {0xA1},
      {0xA1, 0x15, 0x02, 0x00, 0x00},                          // search without its end mark
      {0xA1, 0x15, 0x02, 0x00, 0x00, 0xFF, 0x00},              // search with a byte after it
      {0xA1, 0x44, 0x05, 0x02, 0x4C, 0x43, 0x00, 0x00, 0xFF},  // MAC read one byte short
      {0xA1, 0x99, 0x00, 0xFF},                                // unknown command
      cutWrite,
      Bytes(9000, 0xA1),
  };
  for (const Bytes& datagram : malformed) client.Send(datagram, CardAddress(1));
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("ignored: no request a card knows"),
                          static_cast<int>(malformed.size())))
      << sim.Output().toStdString();
  EXPECT_TRUE(client.TakeArrived().empty());

  EXPECT_EQ(ReadOnce(client).CardMac, CardMac(1)) << "still answering";
#ifdef _WIN32
  GTEST_SKIP() << "the datagrams were ignored; the counts printed at exit are not tested: "
               << kNoSignalsOnWindows;
#endif
  ASSERT_EQ(sim.Stop(), 0);
  EXPECT_TRUE(sim.Output().contains(QStringLiteral("malformed=%1 ").arg(malformed.size())))
      << sim.Output().toStdString();
}

struct TimingCase {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold only
  // characters that gtest allows there.
  const char* name;
  // Added to kFirstPort, 15 giving 18815. It must differ from the offsets of the other tests,
  // which may run at the same time.
  int portOffset;
  QStringList extra;
  std::size_t replies;  // to one search
  qint64 atLeastMs;
};

// Test names show the case, not its bytes.
void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

class SimTiming : public ::testing::TestWithParam<TimingCase> {};

// Only lower bounds: a held-back reply must never come early; how late it may come is the
// machine's business.
TEST_P(SimTiming, RepliesAreHeldBackAsAsked) {
  const TimingCase& c = GetParam();
  // Only a case with several cards needs more than one address; the single-card case still runs
  // under Wine.
  if (c.extra.contains(QStringLiteral("--cards")) && testsupport::UnderWine()) {
    GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  }
  const quint16 port = kFirstPort + c.portOffset;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(CardArguments(port, c.extra))) << sim.Output().toStdString();
  CardClient client(port);
  QElapsedTimer clock;
  // Started before the search is sent and read after the last expected reply, so the measured time
  // covers the whole hold and cannot come out shorter than it.
  clock.start();
  client.Send(protocol::SearchRequest(), CardAddress(1));
  const std::vector<Bytes> replies = client.Take(c.replies);
  EXPECT_EQ(replies.size(), c.replies);
  EXPECT_GE(clock.elapsed(), c.atLeastMs);
}

INSTANTIATE_TEST_SUITE_P(
    Options, SimTiming,
    ::testing::Values(
        TimingCase{"Delay", 15, {QStringLiteral("--delay"), QStringLiteral("150")}, 1, 150},
        // Three gaps of 60 ms, less the 2 ms a late send may catch up by once.
        TimingCase{"Pace",
                   16,
                   {QStringLiteral("--cards"), QStringLiteral("4"), QStringLiteral("--pace-us"),
                    QStringLiteral("60000")},
                   4,
                   178}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// The tool's socket, with the address each datagram came from.
class SendersSeen {
 public:
  explicit SendersSeen(const QString& address, quint16 port) {
    bound_ = socket_.bind(QHostAddress(address), port);
  }
  bool bound() const { return bound_; }
  void Send(const Bytes& datagram, quint16 port) {
    socket_.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                          static_cast<qint64>(datagram.size()),
                          QHostAddress(QString::fromLatin1(kCardBlock)), port);
  }
  // Until `count` datagrams came (at most kWaitMs), then a little longer for one too many:
  // each with its sender's address.
  std::vector<std::pair<QString, Bytes>> Take(std::size_t count) {
    QElapsedTimer clock;
    clock.start();
    while (arrived_.size() < count && clock.elapsed() < kWaitMs) Read(50);
    Read(100);
    return std::exchange(arrived_, {});
  }

 private:
  void Read(int waitMs) {
    socket_.waitForReadyRead(waitMs);
    while (socket_.hasPendingDatagrams()) {
      const QNetworkDatagram datagram = socket_.receiveDatagram();
      const QByteArray data = datagram.data();
      arrived_.emplace_back(datagram.senderAddress().toString(), Bytes(data.begin(), data.end()));
    }
  }
  QUdpSocket socket_;
  bool bound_ = false;
  std::vector<std::pair<QString, Bytes>> arrived_;
};

// A forger on the link answers the tool that wrote, in the card's name, with the values
// written, while the card keeps its own: only the sender's address tells them apart.
TEST(SimFaults, ForgeFromAnswersTheWriterInTheCardsNameFromElsewhere) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineSendsFromOneAddress;
  const quint16 port = kFirstPort + 49;
  const QString forger = QStringLiteral("127.0.31.66");
  SimProcess sim;
  ASSERT_TRUE(sim.Start(CardArguments(
      port, {QStringLiteral("--ignore-writes"), QStringLiteral("--forge-from"), forger})))
      << sim.Output().toStdString();
  EXPECT_TRUE(
      sim.Output().contains(QStringLiteral("forging replies from 127.0.31.66:%1").arg(port)))
      << sim.Output().toStdString();
  SendersSeen writer(QStringLiteral("127.0.31.201"), port + 1001);
  ASSERT_TRUE(writer.bound());

  writer.Send(protocol::ReadRequestByIp(), port);
  std::vector<std::pair<QString, Bytes>> replies = writer.Take(1);
  ASSERT_EQ(replies.size(), 1u) << "no forgery before a write";
  const ParameterSet card = Shown(replies[0].second);
  ParameterSet written = card;
  written.PixelWidth = 99;
  written.Gateway = {127, 0, 31, 254};
  writer.Send(WriteOf(written), port);

  // Right after the write, the forger alone.
  replies = writer.Take(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].first, forger);
  const ParameterSet forged = Shown(replies[0].second);
  EXPECT_EQ(forged.CardMac, card.CardMac);
  EXPECT_EQ(forged.CardIP, card.CardIP);
  EXPECT_EQ(forged.PixelWidth, 99);
  EXPECT_EQ(forged.Gateway, (Ipv4{127, 0, 31, 254}));

  // A read by the writer: the card with its own values, and the forger with the written ones.
  writer.Send(protocol::ReadRequestByIp(), port);
  replies = writer.Take(2);
  ASSERT_EQ(replies.size(), 2u);
  std::ranges::sort(replies);
  EXPECT_EQ(replies[0].first, QString::fromLatin1(kCardBlock));
  EXPECT_EQ(Shown(replies[0].second).PixelWidth, card.PixelWidth);
  EXPECT_EQ(replies[1].first, forger);
  EXPECT_EQ(Shown(replies[1].second), forged);

  // Any other reader sees the card alone.
  CardClient other(port);
  EXPECT_EQ(ReadOnce(other).PixelWidth, card.PixelWidth);
  EXPECT_TRUE(other.TakeArrived().empty());

  ASSERT_EQ(sim.Stop(), 0);
  EXPECT_TRUE(sim.Output().contains(QStringLiteral("ignored-writes=1")));
  EXPECT_TRUE(sim.Output().contains(QStringLiteral("forged=2"))) << sim.Output().toStdString();
}

}  // namespace
}  // namespace ledcard::simtest
