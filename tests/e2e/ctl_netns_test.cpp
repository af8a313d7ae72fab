// ledcardctl on a real link: two emulated cards on another subnet than the client's, one of
// them answering by broadcast as such cards do. The client's broadcast search finds both, and
// a write by MAC reaches the one card it names and is confirmed. Everything runs inside
// network namespaces this test makes and removes; it needs root and skips otherwise.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <csignal>

#include "support/netns.h"

namespace ledcard {
namespace {

using testsupport::NetworkNamespace;
using testsupport::TestNetwork;

constexpr int kCtlWaitMs = 20000;
const QString kClientAddress = QStringLiteral("10.232.1.1");
const QString kCardAddresses[] = {QStringLiteral("10.232.2.11"), QStringLiteral("10.232.2.12")};
const QString kCardMacs[] = {QStringLiteral("02:4C:43:00:01:01"),
                             QStringLiteral("02:4C:43:00:02:01")};

struct CtlRun {
  int exitCode = -1;
  QString out;
  QString err;
};

// ledcardctl inside the client's namespace, bound to the client's address there.
CtlRun RunCtlIn(const NetworkNamespace& space, const QStringList& arguments) {
  const QStringList command =
      space.ExecCommand(QStringLiteral(LEDCARD_CTL_PATH),
                        QStringList{QStringLiteral("--local"), kClientAddress} + arguments);
  QProcess process;
  process.start(command.first(), command.mid(1));
  CtlRun run;
  if (!process.waitForFinished(kCtlWaitMs)) {
    process.kill();
    process.waitForFinished();
    run.err = QStringLiteral("ledcardctl did not finish\n");
  }
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err += QString::fromUtf8(process.readAllStandardError());
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

QJsonObject ReadByMac(const NetworkNamespace& client, const QString& mac) {
  const CtlRun run = RunCtlIn(
      client, {QStringLiteral("get"), QStringLiteral("--mac"), mac, QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

TEST(CtlInNamespaces, BroadcastSearchAndMacWriteReachCardsOnAnotherSubnet) {
  if (auto reason = testsupport::NamespacesUnavailable()) GTEST_SKIP() << reason->toStdString();

  // The link: the client on 10.232.1.0/24, the cards on 10.232.2.0/24, one bridge between.
  // The client has no route to the cards' subnet: only broadcasts reach them.
  TestNetwork network(QStringLiteral("ctl"));
  NetworkNamespace* client =
      network.AddMember(QStringLiteral("client"), kClientAddress + QStringLiteral("/24"));
  NetworkNamespace* cards[] = {
      network.AddMember(QStringLiteral("card1"), kCardAddresses[0] + QStringLiteral("/24")),
      network.AddMember(QStringLiteral("card2"), kCardAddresses[1] + QStringLiteral("/24"))};
  ASSERT_TRUE(client && cards[0] && cards[1]) << network.error().toStdString();
  // Card 1 reaches the client's subnet on the link and answers the sender; card 2 has no
  // such route and answers by broadcast.
  const auto route =
      cards[0]->Ip({QStringLiteral("route"), QStringLiteral("add"), QStringLiteral("10.232.1.0/24"),
                    QStringLiteral("dev"), QStringLiteral("eth0")});
  ASSERT_FALSE(route.has_value()) << route->toStdString();

  testsupport::EmulatorProcess emulators[2];
  for (int i = 0; i < 2; ++i) {
    QStringList arguments = {QStringLiteral("--bind"), kCardAddresses[i],
                             QStringLiteral("--first-mac"), kCardMacs[i]};
    if (i == 1) arguments << QStringLiteral("--reply") << QStringLiteral("broadcast");
    ASSERT_TRUE(StartEmulatorIn(emulators[i], *cards[i], arguments))
        << emulators[i].Output().toStdString();
  }

  // The search without --target: to 255.255.255.255 on the namespace's link.
  const CtlRun search = RunCtlIn(
      *client, {QStringLiteral("search"), QStringLiteral("--seconds"), QStringLiteral("0.6"),
                QStringLiteral("--round-ms"), QStringLiteral("200"), QStringLiteral("--json")});
  ASSERT_EQ(search.exitCode, 0) << search.err.toStdString() << emulators[1].Output().toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(search.out.toUtf8()).array();
  ASSERT_EQ(rows.size(), 2) << search.out.toStdString();
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const auto row = std::find_if(rows.begin(), rows.end(), [&](const QJsonValue& value) {
      return value.toObject().value(QStringLiteral("mac")).toString() == kCardMacs[i];
    });
    ASSERT_NE(row, rows.end()) << search.out.toStdString();
    EXPECT_EQ(row->toObject().value(QStringLiteral("ip")).toString(), kCardAddresses[i]);
    EXPECT_EQ(row->toObject().value(QStringLiteral("mask")).toString(),
              QStringLiteral("255.255.255.0"));
    EXPECT_EQ(row->toObject().value(QStringLiteral("addressing")).toString(),
              QStringLiteral("mac"));
  }

  // A write by MAC to the card that answers by broadcast, confirmed by its broadcast replies.
  const QJsonObject card1Before = ReadByMac(*client, kCardMacs[0]);
  const CtlRun write = RunCtlIn(
      *client, {QStringLiteral("set"), QStringLiteral("--mac"), kCardMacs[1],
                QStringLiteral("PixelWidth=256"), QStringLiteral("ServerAddress=10.232.1.1"),
                QStringLiteral("ServerPort=9100"), QStringLiteral("--delay-ms"),
                QStringLiteral("100"), QStringLiteral("--interval-ms"), QStringLiteral("300")});
  EXPECT_EQ(write.exitCode, 0) << write.err.toStdString() << emulators[1].Output().toStdString();
  EXPECT_EQ(write.out.trimmed(), kCardMacs[1] + QStringLiteral(": confirmed"));

  const QJsonObject card2After = ReadByMac(*client, kCardMacs[1]);
  EXPECT_EQ(card2After.value(QStringLiteral("PixelWidth")).toInt(), 256);
  EXPECT_EQ(card2After.value(QStringLiteral("ServerAddress")).toString(),
            QStringLiteral("10.232.1.1"));
  EXPECT_EQ(card2After.value(QStringLiteral("CardIP")).toString(), kCardAddresses[1]);
  // The broadcast write named card 2 only.
  EXPECT_EQ(ReadByMac(*client, kCardMacs[0]), card1Before);
}

}  // namespace
}  // namespace ledcard
