// The emulator as the tool sees it over loopback: searches, reads by IP and by MAC, writes
// under both addressings and what a later read and the state file then show.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <set>

#include "link/parameter_json.h"
#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/write_request.h"
#include "sim/sim_harness.h"
#include "support/sample_block.h"
#include "support/wine.h"

namespace ledcard::simtest {
namespace {

using protocol::ParameterSet;

QStringList FleetArguments(quint16 port, int cards,
                           const QString& versions = QStringLiteral("54")) {
  return {QStringLiteral("--bind"),     QString::fromLatin1(kCardBlock),
          QStringLiteral("--port"),     QString::number(port),
          QStringLiteral("--cards"),    QString::number(cards),
          QStringLiteral("--firmware"), versions,
          QStringLiteral("-v")};
}

// Reads one card and returns what the tool would show, failing the test when no single reply
// comes.
std::optional<ParameterSet> ReadByIp(CardClient& client, const QString& address) {
  // Anything still queued from an earlier request would be counted here too, so the replies to
  // earlier requests must have been taken before this call.
  client.Send(protocol::ReadRequestByIp(), address);
  const std::vector<Bytes> replies = client.Take(1);
  if (replies.size() != 1) {
    // ADD_FAILURE records the failure without leaving the function, which a fatal assertion could
    // not do here because a value is returned. The empty result lets the caller stop.
    ADD_FAILURE() << "read at " << address.toStdString() << ": " << replies.size() << " replies";
    return std::nullopt;
  }
  EXPECT_EQ(replies[0].size(), 171u);
  return Shown(replies[0]);
}

// The operator's edit of a card's block: every field the write carries takes the sample's
// value (none of them the emulator's own), the card's address and mask stay so that it is
// still found where it was, and what only its reply fills stays the card's.
ParameterSet Edited(const ParameterSet& card) {
  return testsupport::SampleBlock([&](ParameterSet& values) {
    values.CardIP = card.CardIP;
    values.SubnetMask = card.SubnetMask;
    values.CardMac = card.CardMac;
    values.FirmwareVersion = card.FirmwareVersion;
    values.InternalCode = card.InternalCode;
  });
}

TEST(SimSearch, SearchAtTheTargetAddressIsAnsweredByEveryCard) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const quint16 port = kFirstPort + 1;
  SimProcess sim;
  // Two versions for three cards: the list starts again at the third, giving 53, 54, 53.
  ASSERT_TRUE(sim.Start(FleetArguments(port, 3, QStringLiteral("53,54"))
                        << QStringLiteral("--model") << QStringLiteral("LC-64")))
      << sim.Output().toStdString();
  CardClient client(port);
  // A socket that failed to bind would look just like a fleet that does not answer, so this is
  // ruled out first.
  ASSERT_TRUE(client.IsBound());

  client.Send(protocol::SearchRequest(), CardAddress(1));
  const std::vector<Bytes> replies = client.Take(3);
  ASSERT_EQ(replies.size(), 3u) << sim.Output().toStdString();

  protocol::DeviceList list;
  for (const Bytes& reply : replies) {
    EXPECT_LE(reply.size(), protocol::kDiscoveryReplyMaxLength);
    EXPECT_TRUE(list.Accept(reply).has_value());
  }
  std::vector<protocol::DeviceRow> rows = list.rows();
  std::ranges::sort(rows, {}, &protocol::DeviceRow::Ip);
  for (int card = 1; card <= 3; ++card) {
    const protocol::DeviceRow& row = rows[static_cast<std::size_t>(card - 1)];
    EXPECT_EQ(row.Model, "LC-64");
    EXPECT_EQ(row.Ip, CardAddress(card).toStdString());
    EXPECT_EQ(row.Mac, MacText(CardMac(card)));
    // The mask and the version are checked on the full record, which is looked up by the MAC that
    // the row shows.
    const std::optional<protocol::rModemInfo> record = list.FindByMac(row.Mac);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->MaskText, "255.0.0.0");
    EXPECT_EQ(record->VersionByte, card % 2 == 1 ? 53 : 54) << "versions are taken in turn";
  }
}

TEST(SimRead, ReadByIpIsAnsweredByTheCardItWasSentTo) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const quint16 port = kFirstPort + 2;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(FleetArguments(port, 3))) << sim.Output().toStdString();
  CardClient client(port);

  for (const int card : {2, 3, 1}) {
    const auto shown = ReadByIp(client, CardAddress(card));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(DottedText(shown->CardIP), CardAddress(card).toStdString());
    EXPECT_EQ(shown->CardMac, CardMac(card));
    // The factory block: a 64x32 dual-colour panel on "1/16 (A)".
    EXPECT_EQ(shown->PixelWidth, 64);
    EXPECT_EQ(shown->PixelHeight, 32);
    EXPECT_EQ(shown->PixelColor, 1);
    EXPECT_EQ(shown->ScanModeIndex, 0);
    EXPECT_TRUE(protocol::ValidateForWrite(*shown).ok())
        << "a card's own block can be written back as it is";
  }
}

TEST(SimRead, ReadByMacIsAnsweredOnlyByTheCardWithThatMac) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const quint16 port = kFirstPort + 3;
  SimProcess sim;
  // Four versions for four cards, one each: only card 4 gets 53, which the last request below
  // relies on.
  ASSERT_TRUE(sim.Start(FleetArguments(port, 4, QStringLiteral("54,54,54,53"))))
      << sim.Output().toStdString();
  CardClient client(port);

  // Sent to card 1's address but naming card 3's MAC, so a reply chosen by address would show the
  // wrong card.
  client.Send(protocol::ReadRequestByMac(CardMac(3)), CardAddress(1));
  const std::vector<Bytes> replies = client.Take(1);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(Shown(replies[0]).CardMac, CardMac(3));
  EXPECT_EQ(DottedText(Shown(replies[0]).CardIP), "127.0.31.3");

  // A MAC no card has, and the MAC of a card whose firmware predates MAC requests.
  client.Send(protocol::ReadRequestByMac({0x02, 0x4C, 0x43, 0x00, 0x00, 0x63}), CardAddress(1));
  client.Send(protocol::ReadRequestByMac(CardMac(4)), CardAddress(1));
  // Both requests must be reported as ignored before silence is checked; otherwise a wrong reply
  // could still be on its way.
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("ignored: it reaches no card"), 2));
  EXPECT_TRUE(client.TakeArrived().empty()) << "no card may answer another card's MAC";
}

// The parameter is true for MAC addressing and false for IP addressing.
class SimWrite : public ::testing::TestWithParam<bool> {};

TEST_P(SimWrite, LaterReadAndStateFileShowWhatWasWritten) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const bool byMac = GetParam();
  const quint16 port = kFirstPort + (byMac ? 5 : 4);
  QTemporaryDir dir;
  const QString statePath = dir.filePath(QStringLiteral("cards.json"));
  SimProcess sim;
  ASSERT_TRUE(sim.Start(FleetArguments(port, 2) << QStringLiteral("--state") << statePath))
      << sim.Output().toStdString();
  CardClient client(port);

  const auto untouched = ReadByIp(client, CardAddress(1));
  const auto before = ReadByIp(client, CardAddress(2));
  ASSERT_TRUE(untouched && before);
  const ParameterSet written = Edited(*before);
  const Result<Bytes> request = protocol::BuildWriteRequest(written, byMac, CardMac(2));
  ASSERT_TRUE(request.ok()) << request.error().message;
  // Under MAC addressing the write goes to the first card's address: only the MAC decides.
  client.Send(*request, CardAddress(byMac ? 1 : 2));
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("card 2 stored the write"))) << sim.Output().toStdString();

  const auto after = ReadByIp(client, CardAddress(2));
  ASSERT_TRUE(after.has_value());
  EXPECT_EQ(*after, written);
  EXPECT_EQ(ReadByIp(client, CardAddress(1)), untouched) << "the other card keeps its block";

#ifdef _WIN32
  GTEST_SKIP() << "the write was stored; its saving on SIGTERM is not tested: "
               << kNoSignalsOnWindows;
#endif
  ASSERT_EQ(sim.Stop(SIGTERM), 0) << sim.Output().toStdString();
  QFile file(statePath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QJsonArray cards =
      QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cards")).toArray();
  ASSERT_EQ(cards.size(), 2);
  EXPECT_EQ(cards[1].toObject().value(QStringLiteral("Parameters")).toObject(),
            link::ParameterSetToJson(written));
  EXPECT_EQ(cards[0].toObject().value(QStringLiteral("Parameters")).toObject(),
            link::ParameterSetToJson(*untouched));
}

INSTANTIATE_TEST_SUITE_P(BothAddressings, SimWrite, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("ByMac") : std::string("ByIp");
                         });

#ifndef _WIN32
// The state of a write is on the disk shortly after it, so an emulator killed without warning
// starts again with what it was told.
TEST(SimWrite, AWriteSurvivesKillNine) {
  const quint16 port = kFirstPort + 40;
  QTemporaryDir dir;
  const QString statePath = dir.filePath(QStringLiteral("cards.json"));
  // Declared outside the inner block because the second emulator's answer is compared with it
  // after the first is gone.
  ParameterSet written;
  {
    // This scope ends the first emulator and closes the first client's socket. The second pair
    // uses the same ports, 18840 and 19840, and could not bind them while the first still held
    // them.
    SimProcess sim;
    ASSERT_TRUE(sim.Start(FleetArguments(port, 2) << QStringLiteral("--state") << statePath))
        << sim.Output().toStdString();
    CardClient client(port);
    const auto before = ReadByIp(client, CardAddress(2));
    ASSERT_TRUE(before.has_value());
    written = Edited(*before);
    const Result<Bytes> request = protocol::BuildWriteRequest(written, false, CardMac(2));
    ASSERT_TRUE(request.ok()) << request.error().message;
    client.Send(*request, CardAddress(2));
    ASSERT_TRUE(sim.WaitFor(QStringLiteral("card 2 stored the write")));
    const QJsonObject expected = link::ParameterSetToJson(written);
    // The save comes some time after the write is stored, so the file is opened and parsed afresh
    // on each poll. A file that is missing or does not yet hold the new values just means another
    // try.
    const bool saved = QTest::qWaitFor(
        [&] {
          QFile file(statePath);
          if (!file.open(QIODevice::ReadOnly)) return false;
          const QJsonArray cards = QJsonDocument::fromJson(file.readAll())
                                       .object()
                                       .value(QStringLiteral("cards"))
                                       .toArray();
          // The size is tested first because cards[1] may only be read when the array has two
          // entries; a file that does not parse gives an empty array.
          return cards.size() == 2 &&
                 cards[1].toObject().value(QStringLiteral("Parameters")).toObject() == expected;
        },
        kWaitMs);
    ASSERT_TRUE(saved) << "the write reaches the state file without a shutdown";
    // SIGKILL cannot be caught, so the emulator has no chance to save on the way out and the file
    // must already hold the write. Stop returns no exit code for a process that was killed.
    EXPECT_FALSE(sim.Stop(SIGKILL).has_value()) << "killed, not ended";
  }

  SimProcess again;
  ASSERT_TRUE(again.Start(FleetArguments(port, 2) << QStringLiteral("--state") << statePath))
      << again.Output().toStdString();
  CardClient client(port);
  // A missing reply gives an empty optional, which does not equal `written`, so it fails here as
  // well.
  EXPECT_EQ(ReadByIp(client, CardAddress(2)), written);
  EXPECT_EQ(again.Stop(SIGTERM), 0);
}
#endif

TEST(SimWrite, NewCardIpMovesTheCard) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const quint16 port = kFirstPort + 6;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(FleetArguments(port, 2, QStringLiteral("53"))))
      << sim.Output().toStdString();
  CardClient client(port);

  const auto before = ReadByIp(client, CardAddress(1));
  ASSERT_TRUE(before.has_value());
  ParameterSet written = *before;
  // Lies outside the fleet's starting addresses .1 and .2, so the move cannot collide with the
  // other card.
  written.CardIP = {127, 0, 31, 60};
  const Result<Bytes> request = protocol::BuildWriteRequest(written, false, CardMac(1));
  ASSERT_TRUE(request.ok());
  client.Send(*request, CardAddress(1));
  // The new address works only once the write is stored, so the read below has to wait for this
  // line.
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("its IP is 127.0.31.60")));

  const auto moved = ReadByIp(client, QStringLiteral("127.0.31.60"));
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->CardIP, written.CardIP);
  EXPECT_EQ(moved->CardMac, CardMac(1));

  // The old address now belongs to no card of the fleet.
  client.Send(protocol::ReadRequestByIp(), CardAddress(1));
  // The emulator reports that it received the request and matched it to no card, so the silence
  // checked next is not just a slow reply.
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("ignored: it reaches no card")));
  EXPECT_TRUE(client.TakeArrived().empty());
}

// Unlike in a fleet, the old address goes on working after the card's IP changes: with one card
// the destination address does not choose who answers.
TEST(SimWrite, SingleCardAnswersAtEveryAddressItListensOn) {
  const quint16 port = kFirstPort + 7;
  SimProcess sim;
  ASSERT_TRUE(sim.Start(FleetArguments(port, 1))) << sim.Output().toStdString();
  CardClient client(port);

  const auto before = ReadByIp(client, CardAddress(1));
  ASSERT_TRUE(before.has_value());
  ParameterSet written = *before;
  written.CardIP = {127, 0, 31, 61};
  const Result<Bytes> request = protocol::BuildWriteRequest(written, true, CardMac(1));
  ASSERT_TRUE(request.ok());
  client.Send(*request, CardAddress(1));
  ASSERT_TRUE(sim.WaitFor(QStringLiteral("its IP is 127.0.31.61")));

  // The second address is the one bound at the start, no longer the card's own. Both reads must
  // show the new CardIP, .61.
  for (const char* address : {"127.0.31.61", "127.0.31.1"}) {
    const auto shown = ReadByIp(client, QString::fromLatin1(address));
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->CardIP, written.CardIP) << address;
  }
}

}  // namespace
}  // namespace ledcard::simtest
