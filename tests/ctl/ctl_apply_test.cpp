// `ledcardctl apply` against the emulator: only the cards that do not hold the fields are
// written; --check writes none; a second apply of the same fields writes nothing; a card that
// ignores its write is not confirmed, its field named.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include "ctl/ctl_harness.h"
#include "support/documented_json_keys.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

QStringList Cards(int count) {
  QStringList cards;
  for (int i = 1; i <= count; ++i) {
    cards << QStringLiteral("--mac") << QStringLiteral("02:4C:43:00:00:0%1").arg(i);
  }
  return cards;
}

QStringList Command(const Block& block, const char* command, const QStringList& arguments) {
  return block.clientOptions() + QStringList{QString::fromLatin1(command)} + arguments +
         FastConfirmation();
}

// The writes the emulator stored or took, from the summary it prints when it ends.
int WritesTaken(testsupport::EmulatorProcess& sim) {
  sim.Stop();
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("writes=(\\d+) ignored-writes=(\\d+)")).match(sim.Output());
  return match.hasMatch() ? match.captured(1).toInt() + match.captured(2).toInt() : -1;
}

TEST(CtlApply, OnlyTheCardsThatDifferAreWrittenAndASecondApplyWritesNone) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(76);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  // The second card holds the width already.
  ASSERT_EQ(RunCtl(Command(block, "set",
                           {QStringLiteral("--mac"), QStringLiteral("02:4C:43:00:00:02"),
                            QStringLiteral("PixelWidth=96")}))
                .exitCode,
            0);

  const CtlRun check = RunCtl(
      Command(block, "apply",
              Cards(3) + QStringList{QStringLiteral("--check"), QStringLiteral("PixelWidth=96")}));
  EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
  QStringList lines = check.outLines();
  lines.sort();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("  PixelWidth: 64 -> 96"),
                                QStringLiteral("  PixelWidth: 64 -> 96"),
                                QStringLiteral("02:4C:43:00:00:01: would change"),
                                QStringLiteral("02:4C:43:00:00:02: unchanged"),
                                QStringLiteral("02:4C:43:00:00:03: would change")}));

  const CtlRun apply = RunCtl(
      Command(block, "apply",
              Cards(3) + QStringList{QStringLiteral("--json"), QStringLiteral("PixelWidth=96")}));
  EXPECT_EQ(apply.exitCode, 0) << apply.err.toStdString();
  const QJsonArray cards = apply.outJson().array();
  ASSERT_EQ(cards.size(), 3);
  const QString statuses[] = {QStringLiteral("changed"), QStringLiteral("unchanged"),
                              QStringLiteral("changed")};
  for (int i = 0; i < 3; ++i) {
    const QJsonObject card = cards[i].toObject();
    EXPECT_EQ(card.value(QStringLiteral("status")).toString(), statuses[i]) << i;
    EXPECT_EQ(card.value(QStringLiteral("changed")).toBool(), i != 1) << i;
    EXPECT_EQ(card.value(QStringLiteral("changes")).toArray().size(), i != 1 ? 1 : 0) << i;
  }
  const QJsonObject change =
      cards[0].toObject().value(QStringLiteral("changes")).toArray()[0].toObject();
  EXPECT_EQ(change.value(QStringLiteral("field")).toString(), QStringLiteral("PixelWidth"));
  EXPECT_EQ(change.value(QStringLiteral("before")), QJsonValue(64)) << "typed as get types it";
  EXPECT_EQ(change.value(QStringLiteral("after")), QJsonValue(96));
  // The keys the manual page gives: set's, and apply's own.
  const auto setObjects = testsupport::DocumentedJsonObjects(QStringLiteral("set --json"));
  const auto applyObjects = testsupport::DocumentedJsonObjects(QStringLiteral("apply --json"));
  ASSERT_FALSE(setObjects.empty());
  ASSERT_EQ(applyObjects.size(), 2u);
  const auto keysOf = [](const QJsonObject& object) {
    const QStringList keys = object.keys();
    return QSet<QString>(keys.begin(), keys.end());
  };
  for (const QJsonValue& card : cards) {
    EXPECT_EQ(keysOf(card.toObject()), setObjects[0] + applyObjects[0]);
  }
  EXPECT_EQ(keysOf(change), applyObjects[1]);

  const CtlRun again =
      RunCtl(Command(block, "apply", Cards(3) + QStringList{QStringLiteral("PixelWidth=96")}));
  EXPECT_EQ(again.exitCode, 0);
  lines = again.outLines();
  lines.sort();
  EXPECT_EQ(lines, (QStringList{QStringLiteral("02:4C:43:00:00:01: unchanged"),
                                QStringLiteral("02:4C:43:00:00:02: unchanged"),
                                QStringLiteral("02:4C:43:00:00:03: unchanged")}));
  // One write for the set, two for the apply, none for --check and none for the second apply.
  EXPECT_EQ(WritesTaken(*sim), 3);
}

TEST(CtlApply, AThousandCardsOfWhichTenDifferHaveExactlyThoseTenWritten) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  // A thousand cards, each on its own loopback address 127.213.0.2 upwards.
  constexpr int kCards = 1000;
  const auto ip = [](int card) {
    return QStringLiteral("127.213.%1.%2").arg((card + 2) / 256).arg((card + 2) % 256);
  };
  testsupport::EmulatorProcess sim;
  ASSERT_TRUE(sim.Start(
      {QStringLiteral("--bind"), ip(0), QStringLiteral("--cards"), QString::number(kCards)},
      120000))
      << sim.Output().toStdString();
  const QStringList client{QStringLiteral("--local"), QStringLiteral("127.213.255.1")};
  QStringList all;
  for (int card = 0; card < kCards; ++card) all << QStringLiteral("--ip") << ip(card);
  QStringList ten;
  QSet<QString> differing;
  for (int card = 50; card < kCards; card += 95) {
    ten << QStringLiteral("--ip") << ip(card);
    differing.insert(ip(card));
  }
  ASSERT_EQ(differing.size(), 10);
  ASSERT_EQ(RunCtl(client + QStringList{QStringLiteral("set")} + ten +
                   QStringList{QStringLiteral("PixelWidth=96")} + FastConfirmation())
                .exitCode,
            0);

  const auto wouldChange = [&](const CtlRun& run) {
    QSet<QString> cards;
    for (const QJsonValue& card : run.outJson().array()) {
      if (card.toObject().value(QStringLiteral("changed")).toBool()) {
        cards.insert(card.toObject().value(QStringLiteral("card")).toString());
      }
    }
    return cards;
  };
  const QStringList desired{QStringLiteral("--json"), QStringLiteral("PixelWidth=64")};
  const CtlRun check = RunCtl(
      client + QStringList{QStringLiteral("apply"), QStringLiteral("--check")} + all + desired);
  EXPECT_EQ(check.exitCode, 0) << check.err.toStdString();
  EXPECT_EQ(check.outJson().array().size(), kCards);
  EXPECT_EQ(wouldChange(check), differing);
  const CtlRun apply =
      RunCtl(client + QStringList{QStringLiteral("apply")} + all + desired + FastConfirmation());
  EXPECT_EQ(apply.exitCode, 0) << apply.err.toStdString();
  EXPECT_EQ(wouldChange(apply), differing);
  // Ten writes by set, none by --check, ten by apply.
  EXPECT_EQ(WritesTaken(sim), 20);
}

TEST(CtlApply, ACardThatIgnoresItsWriteIsNotConfirmedWithTheFieldNamed) {
  const Block block(77);
  const auto sim = StartSim(block, {QStringLiteral("--ignore-writes")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run = RunCtl(Command(
      block, "apply", {QStringLiteral("--ip"), block.card, QStringLiteral("PixelHeight=48")}));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.outLines(),
            (QStringList{block.card + QStringLiteral(": not confirmed: PixelHeight differs"),
                         QStringLiteral("  PixelHeight: written 48, card reports 32")}));
}

}  // namespace
}  // namespace ledcard::ctl::testing
