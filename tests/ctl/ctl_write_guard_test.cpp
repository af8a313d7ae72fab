// `ledcardctl set` writes nothing a card would not hold as written, no value that may leave
// the card unreachable unless told twice, and no other card's address from a backup.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include "ctl/ctl_harness.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

QStringList VerboseSet(const Block& block, const QStringList& arguments) {
  return block.clientOptions() + QStringList{QStringLiteral("-v"), QStringLiteral("set")} +
         arguments + FastConfirmation();
}

// The write requests among what the client sent (-v): a write's display frame is A1 21 11
// under IP addressing, A1 51 11 under MAC addressing.
int WriteRequestsSent(const QString& verboseLog) {
  int writes = 0;
  for (const SentDatagram& sent : SentDatagrams(verboseLog)) {
    for (const QString& frame : sent.frames) {
      if (frame.startsWith(QStringLiteral("A1 21 11")) ||
          frame.startsWith(QStringLiteral("A1 51 11"))) {
        ++writes;
      }
    }
  }
  return writes;
}

struct RefusalCase {
  const char* name;
  int block;
  QStringList pairs;
  const char* field;  // named in the refusal
  bool read;          // the card is read before the refusal (false: refused on the command line)
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class CtlSetRefuses : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(CtlSetRefuses, NamingTheFieldAndSendingNoWrite) {
  const RefusalCase& c = GetParam();
  const Block block(c.block);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(VerboseSet(block, QStringList{QStringLiteral("--ip"), block.card} + c.pairs));
  EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
  const QString said = c.read ? run.out : run.err;
  EXPECT_TRUE(said.contains(QLatin1String(c.field))) << said.toStdString();
  if (c.read) {
    EXPECT_TRUE(run.out.startsWith(block.card + QStringLiteral(": refused: ")))
        << run.out.toStdString();
    EXPECT_EQ(SentDatagrams(run.err).size(), 1) << "the read only";
  } else {
    EXPECT_TRUE(SentDatagrams(run.err).isEmpty()) << run.err.toStdString();
  }
  EXPECT_EQ(WriteRequestsSent(run.err), 0) << run.err.toStdString();
}

QString VeryLongDomain() {
  return QStringLiteral("ServerDomain=") + QString(100000, QLatin1Char('d'));
}

INSTANTIATE_TEST_SUITE_P(
    WhatNoCardHolds, CtlSetRefuses,
    ::testing::Values(
        // The emulated card's IP is set by hand.
        RefusalCase{"DnsAutomaticWithTheIpSetByHand",
                    100,
                    {QStringLiteral("DnsManual=false")},
                    "DnsManual",
                    true},
        RefusalCase{"BothGivenOnTheCommandLine",
                    101,
                    {QStringLiteral("IpConfigMode=0"), QStringLiteral("DnsManual=false")},
                    "DnsManual",
                    false},
        // The emulated card's server is given by IP.
        RefusalCase{
            "DomainWhileTheServerIsGivenByIp",
            102,
            {QStringLiteral("PixelWidth=100"), QStringLiteral("ServerDomain=led.example.com")},
            "ServerDomain",
            true},
        RefusalCase{"DomainLongerThanItsFrame", 103, {VeryLongDomain()}, "ServerDomain", false},
        RefusalCase{"DomainLongerThanItsFrameWithTheServerByDomain",
                    104,
                    {QStringLiteral("ServerByDomain=true"), VeryLongDomain()},
                    "ServerDomain",
                    false}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct UnreachableCase {
  const char* name;
  int block;
  const char* pair;
  const char* reason;
};

void PrintTo(const UnreachableCase& c, std::ostream* out) { *out << c.name; }

class CtlSetUnreachable : public ::testing::TestWithParam<UnreachableCase> {};

TEST_P(CtlSetUnreachable, IsRefusedWithoutForce) {
  const UnreachableCase& c = GetParam();
  const Block block(c.block);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(VerboseSet(block, {QStringLiteral("--ip"), block.card, QLatin1String(c.pair)}));
  EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(
      run.out.startsWith(block.card + QStringLiteral(": refused: ") + QLatin1String(c.reason)))
      << run.out.toStdString();
  EXPECT_TRUE(run.out.contains(QStringLiteral("give --force"))) << run.out.toStdString();
  EXPECT_EQ(WriteRequestsSent(run.err), 0) << run.err.toStdString();
}

// The emulated card: 127.201.N.2, mask 255.0.0.0, gateway 127.0.0.1. It answers on loopback
// already, so another loopback address is not asked about.
INSTANTIATE_TEST_SUITE_P(
    Values, CtlSetUnreachable,
    ::testing::Values(
        UnreachableCase{"Unspecified", 110, "CardIP=0.0.0.0", "CardIP 0.0.0.0 is no host address"},
        UnreachableCase{"LimitedBroadcast", 111, "CardIP=255.255.255.255",
                        "CardIP 255.255.255.255 is the broadcast address"},
        UnreachableCase{"Multicast", 112, "CardIP=224.0.0.5",
                        "CardIP 224.0.0.5 is a multicast address"},
        UnreachableCase{"NetworkAddress", 113, "CardIP=127.0.0.0",
                        "CardIP 127.0.0.0 is the network address of the subnet 127.0.0.0/8"},
        UnreachableCase{"BroadcastAddress", 114, "CardIP=127.255.255.255",
                        "CardIP 127.255.255.255 is the broadcast address of the subnet "
                        "127.0.0.0/8"},
        UnreachableCase{"MaskZero", 115, "SubnetMask=0.0.0.0",
                        "SubnetMask 0.0.0.0 is no subnet mask"},
        UnreachableCase{"MaskNotContiguous", 116, "SubnetMask=1.2.3.4",
                        "SubnetMask 1.2.3.4 is not a subnet mask"},
        UnreachableCase{"GatewayOutsideTheSubnet", 117, "Gateway=10.0.0.1",
                        "Gateway 10.0.0.1 is outside the card's subnet 127.0.0.0/8"}),
    [](const ::testing::TestParamInfo<UnreachableCase>& info) {
      return std::string(info.param.name);
    });

TEST(CtlSetUnreachable, ForceWritesItAllTheSame) {
  const Block block(118);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run =
      RunCtl(VerboseSet(block, {QStringLiteral("--ip"), block.card,
                                QStringLiteral("Gateway=10.0.0.1"), QStringLiteral("--force")}));
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(run.outLines(), QStringList{block.card + QStringLiteral(": confirmed")});
  EXPECT_EQ(WriteRequestsSent(run.err), 1);
}

// A backup restored onto another card, or onto its own.
struct RestoreCase {
  const char* name;
  int block;
  int backupOf;          // the host number of the card the backup is of
  bool withAddress;      // --with-address
  const char* ipEdited;  // the file's CardIP changed to this host number first; nullptr: as saved
  int ipAfter;           // the host number the restored card answers at
  bool noted;            // a line on standard error says the addresses were kept
};

void PrintTo(const RestoreCase& c, std::ostream* out) { *out << c.name; }

class CtlRestore : public ::testing::TestWithParam<RestoreCase> {};

QJsonObject CardJson(const Block& block, int host, const QString& viaIp = {}) {
  const QString ip = viaIp.isEmpty() ? block.at(host) : viaIp;
  const CtlRun run = RunCtl({QStringLiteral("--local"), block.local, QStringLiteral("get"),
                             QStringLiteral("--ip"), ip, QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 0) << ip.toStdString() << ": " << run.err.toStdString();
  return run.outJson().object();
}

TEST_P(CtlRestore, MovesACardOnlyOntoItsOwnAddressOrWhenTold) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const RestoreCase& c = GetParam();
  const Block block(c.block);
  // Two cards: A at .2, B at .3, on one mask and gateway.
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  QJsonObject backup = CardJson(block, c.backupOf);
  ASSERT_FALSE(backup.isEmpty());
  backup.insert(QStringLiteral("PixelWidth"), 200);
  if (c.ipEdited != nullptr) backup.insert(QStringLiteral("CardIP"), block.at(atoi(c.ipEdited)));
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("backup.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(backup).toJson());
  file.close();

  QStringList arguments{QStringLiteral("--local"),
                        block.local,
                        QStringLiteral("set"),
                        QStringLiteral("--ip"),
                        block.at(3),
                        QStringLiteral("--file"),
                        path};
  if (c.withAddress) arguments.append(QStringLiteral("--with-address"));
  const CtlRun run = RunCtl(arguments + FastConfirmation());
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QStringList noteLines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  if (c.noted) {
    EXPECT_EQ(noteLines,
              QStringList{QStringLiteral("ledcardctl: %1: CardIP, SubnetMask and Gateway kept as "
                                         "the card reports them: the file is of the card "
                                         "02:4C:43:00:00:01, not of this one; give "
                                         "--with-address to write the file's")
                              .arg(block.at(3))});
  } else {
    EXPECT_TRUE(noteLines.isEmpty()) << run.err.toStdString();
  }

  const QJsonObject restored = CardJson(block, c.ipAfter);
  EXPECT_EQ(restored.value(QStringLiteral("CardMac")).toString(),
            QStringLiteral("02:4C:43:00:00:02"));
  EXPECT_EQ(restored.value(QStringLiteral("PixelWidth")).toInt(), 200);
  // Card A is where it was, and the only card there.
  EXPECT_EQ(CardJson(block, 2).value(QStringLiteral("CardMac")).toString(),
            QStringLiteral("02:4C:43:00:00:01"));
}

INSTANTIATE_TEST_SUITE_P(
    Backups, CtlRestore,
    ::testing::Values(
        // Card A's backup onto card B: B keeps its address.
        RestoreCase{"OfAnotherCard", 120, 2, false, nullptr, 3, true},
        // With --with-address the file's address is written (here one that is free).
        RestoreCase{"OfAnotherCardWithAddress", 121, 2, true, "9", 9, false},
        // A card's own backup restores its address, and says nothing.
        RestoreCase{"OfTheCardItself", 122, 3, false, nullptr, 3, false},
        RestoreCase{"OfTheCardItselfMovedBack", 123, 3, false, "7", 7, false}),
    [](const ::testing::TestParamInfo<RestoreCase>& info) { return std::string(info.param.name); });

TEST(CtlRestore, AFileWithoutAMacKeepsTheCardsAddress) {
  const Block block(124);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("template.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"PixelWidth": 96, "CardIP": "127.201.124.50"})");
  file.close();

  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("set"), QStringLiteral("--ip"), block.card,
                                        QStringLiteral("--file"), path} +
                            FastConfirmation());
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_EQ(run.err, QStringLiteral("ledcardctl: %1: CardIP kept as the card reports it: the file "
                                    "names no card (it has no CardMac); give --with-address to "
                                    "write the file's\n")
                         .arg(block.card));
  EXPECT_EQ(run.outLines(), QStringList{block.card + QStringLiteral(": confirmed")});
}

// A file's domain is judged against the card's: the card's own, however long, is no change;
// another one too long for its frame is refused once the card was read.
TEST(CtlRestore, AFilesDomainTooLongForItsFrameIsRefused) {
  const Block block(126);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("template.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(QJsonObject{{QStringLiteral("PixelWidth"), 96},
                                       {QStringLiteral("ServerDomain"), VeryLongDomain().mid(13)}})
                 .toJson());
  file.close();

  const CtlRun run = RunCtl(
      VerboseSet(block, {QStringLiteral("--ip"), block.card, QStringLiteral("--file"), path}));
  EXPECT_EQ(run.exitCode, 2) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.out.startsWith(block.card +
                                 QStringLiteral(": refused: ServerDomain has 100000 characters")))
      << run.out.toStdString();
  EXPECT_EQ(WriteRequestsSent(run.err), 0);
}

TEST(CtlRestore, AFilesDomainTheWriteCannotCarryIsKeptAndSaidSo) {
  const Block block(125);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("template.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(R"({"PixelWidth": 96, "ServerByDomain": false, "ServerDomain": "old.example.com"})");
  file.close();

  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("set"), QStringLiteral("--ip"), block.card,
                                        QStringLiteral("--file"), path} +
                            FastConfirmation());
  EXPECT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("ServerDomain kept as the card reports it")))
      << run.err.toStdString();
  const CtlRun get =
      RunCtl(block.clientOptions() + QStringList{QStringLiteral("get"), QStringLiteral("--ip"),
                                                 block.card, QStringLiteral("--json")});
  EXPECT_NE(get.outJson().object().value(QStringLiteral("ServerDomain")).toString(),
            QStringLiteral("old.example.com"));
}

}  // namespace
}  // namespace ledcard::ctl::testing
