// `ledcardctl set` against the emulator: the write, its confirmation and the verdict.
#include <gtest/gtest.h>

#include <csignal>
#ifndef _WIN32
#include <signal.h>
#endif

#include <QFile>
#include <QHostAddress>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUdpSocket>

#include "ctl/ctl_harness.h"
#include "protocol/card_side.h"
#include "protocol/frames.h"
#include "protocol/parameter_set.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

QStringList Set(const Block& block, const QStringList& arguments) {
  return block.clientOptions() + QStringList{QStringLiteral("set")} + arguments +
         FastConfirmation();
}

QJsonObject GetJson(const Block& block, const QStringList& card) {
  const CtlRun run = RunCtl(block.clientOptions() + QStringList{QStringLiteral("get")} + card +
                            QStringList{QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  return run.outJson().object();
}

TEST(CtlSet, PairsAreWrittenAndConfirmed) {
  const Block block(20);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QStringList card{QStringLiteral("--ip"), block.card};

  const CtlRun run = RunCtl(Set(
      block, card + QStringList{QStringLiteral("PixelWidth=320"), QStringLiteral("ServerPort=9000"),
                                QStringLiteral("BaudRate=4")}));
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.outLines(), QStringList{block.card + QStringLiteral(": confirmed")});

  const QJsonObject after = GetJson(block, card);
  EXPECT_EQ(after.value(QStringLiteral("PixelWidth")).toInt(), 320);
  EXPECT_EQ(after.value(QStringLiteral("ServerPort")).toInt(), 9000);
  EXPECT_EQ(after.value(QStringLiteral("BaudRate")).toInt(), 4);
  EXPECT_EQ(after.value(QStringLiteral("PixelHeight")).toInt(), 32);  // untouched fields stay
}

TEST(CtlSet, BackupTakenWithGetRestoresAsItIs) {
  const Block block(21);
  const auto sim = StartSim(block, {QStringLiteral("--firmware"), QStringLiteral("53")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QStringList card{QStringLiteral("--ip"), block.card};

  const CtlRun backup = RunCtl(block.clientOptions() + QStringList{QStringLiteral("get")} + card +
                               QStringList{QStringLiteral("--json")});
  ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath(QStringLiteral("card.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(backup.out.toUtf8());
  file.close();

  const CtlRun change =
      RunCtl(Set(block, card + QStringList{QStringLiteral("PixelHeight=16"),
                                           QStringLiteral("ScanModeIndex=40"),
                                           QStringLiteral("ServerByDomain=true"),
                                           QStringLiteral("ServerDomain=led.example.com"),
                                           QStringLiteral("Gateway=127.0.0.254")}));
  ASSERT_EQ(change.exitCode, 0) << change.out.toStdString() << change.err.toStdString();
  const QJsonObject changed = GetJson(block, card);
  ASSERT_NE(changed, backup.outJson().object());
  EXPECT_EQ(changed.value(QStringLiteral("ServerDomain")).toString(),
            QStringLiteral("led.example.com"));

  const CtlRun restore = RunCtl(Set(block, card + QStringList{QStringLiteral("--file"), path}));
  EXPECT_EQ(restore.exitCode, 0) << restore.err.toStdString();
  EXPECT_EQ(restore.outLines(), QStringList{block.card + QStringLiteral(": confirmed")});
  // The server is given by IP again, so the card keeps the domain it last stored; every
  // other field is back.
  QJsonObject restored = GetJson(block, card);
  QJsonObject expected = backup.outJson().object();
  restored.remove(QStringLiteral("ServerDomain"));
  expected.remove(QStringLiteral("ServerDomain"));
  EXPECT_EQ(restored, expected);
}

TEST(CtlSet, FileFieldsApplyFirstAndPairsOnTop) {
  const Block block(22);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("edit.json"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The MAC of another card and a null are in the file as a backup would carry them; neither
  // may reach the write.
  file.write(R"({"PixelWidth": 96, "DayBrightness": 5, "CommInterface": null,
                 "CardMac": "02:4C:43:00:00:99"})");
  file.close();
  const QStringList card{QStringLiteral("--ip"), block.card};

  const CtlRun run = RunCtl(Set(
      block, card + QStringList{QStringLiteral("--file"), path, QStringLiteral("PixelWidth=128")}));
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QJsonObject after = GetJson(block, card);
  EXPECT_EQ(after.value(QStringLiteral("PixelWidth")).toInt(), 128);
  EXPECT_EQ(after.value(QStringLiteral("DayBrightness")).toInt(), 5);
  EXPECT_EQ(after.value(QStringLiteral("CommInterface")).toInt(), 0);
  EXPECT_EQ(after.value(QStringLiteral("CardMac")).toString(), QStringLiteral("02:4C:43:00:00:01"));
}

TEST(CtlSet, FileDashIsReadFromStandardInput) {
  const Block block(32);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const QStringList card{QStringLiteral("--ip"), block.card};
  const QStringList fromInput = card + QStringList{QStringLiteral("--file"), QStringLiteral("-")};

  const CtlRun run = RunCtl(Set(block, fromInput), {}, R"({"PixelWidth": 72, "DayBrightness": 2})");
  ASSERT_EQ(run.exitCode, 0) << run.out.toStdString() << run.err.toStdString();
  const QJsonObject after = GetJson(block, card);
  EXPECT_EQ(after.value(QStringLiteral("PixelWidth")).toInt(), 72);
  EXPECT_EQ(after.value(QStringLiteral("DayBrightness")).toInt(), 2);

  // What is wrong with it names standard input; nothing is written.
  for (const auto& [input, says] :
       {std::pair{QByteArray("{\"PixelWidth\": "), "--file - (standard input) is not valid JSON"},
        std::pair{QByteArray("{\"PixelWidth\": -1}"),
                  "--file - (standard input): PixelWidth: expected an integer 0 to 65535"}}) {
    SCOPED_TRACE(input.toStdString());
    const CtlRun refused = RunCtl(Set(block, fromInput), {}, input);
    EXPECT_EQ(refused.exitCode, 2) << refused.out.toStdString();
    EXPECT_TRUE(refused.err.contains(QLatin1String(says))) << refused.err.toStdString();
  }
  EXPECT_EQ(GetJson(block, card).value(QStringLiteral("PixelWidth")).toInt(), 72);
}

// A card that answers the first N reads after a write with its old values.
struct StaleCase {
  const char* name;
  int block;
  int staleReads;
  int exitCode;
  const char* status;
};

class CtlSetStale : public ::testing::TestWithParam<StaleCase> {};

TEST_P(CtlSetStale, IsConfirmedWhenOneOfTheThreeReadsSeesTheWrite) {
  const StaleCase c = GetParam();
  const Block block(c.block);
  const auto sim = StartSim(block, {QStringLiteral("--stale"), QString::number(c.staleReads)});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(Set(block, {QStringLiteral("--ip"), block.card, QStringLiteral("ServerPort=7001")}));
  EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
  ASSERT_FALSE(run.outLines().isEmpty());
  EXPECT_EQ(run.outLines().front(), block.card + QLatin1String(c.status));
}

INSTANTIATE_TEST_SUITE_P(
    Reads, CtlSetStale,
    ::testing::Values(StaleCase{"Fresh", 23, 0, 0, ": confirmed"},
                      StaleCase{"StaleOnce", 24, 1, 0, ": confirmed"},
                      StaleCase{"StaleTwice", 25, 2, 0, ": confirmed"},
                      StaleCase{"StaleThrice", 26, 3, 1, ": not confirmed: ServerPort differs"}),
    [](const ::testing::TestParamInfo<StaleCase>& info) { return std::string(info.param.name); });

TEST(CtlSet, CardThatIgnoresTheWriteIsNotConfirmedAndTheDifferencesAreListed) {
  const Block block(27);
  const auto sim = StartSim(block, {QStringLiteral("--ignore-writes")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(Set(block, {QStringLiteral("--ip"), block.card, QStringLiteral("ServerPort=7002"),
                         QStringLiteral("Gateway=127.0.0.9"), QStringLiteral("PixelWidth=100")}));
  EXPECT_EQ(run.exitCode, 1);
  // Every field the write carried is compared, the panel's width too.
  EXPECT_EQ(
      run.outLines(),
      (QStringList{
          block.card + QStringLiteral(": not confirmed: PixelWidth, Gateway, ServerPort differ"),
          QStringLiteral("  PixelWidth: written 100, card reports 64"),
          QStringLiteral("  Gateway: written 127.0.0.9, card reports 127.0.0.1"),
          QStringLiteral("  ServerPort: written 7002, card reports 5005")}));
}

TEST(CtlSet, CardSilentAfterTheWriteIsNotConfirmed) {
  const Block block(28);
  // Every reply comes 400 ms late: the first read waits for it, the three confirming reads
  // (20, 80 and 140 ms after the write) have their verdict at 200 ms.
  const auto sim = StartSim(block, {QStringLiteral("--delay"), QStringLiteral("400")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(Set(block, {QStringLiteral("--ip"), block.card, QStringLiteral("PixelWidth=100")}));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  EXPECT_EQ(run.outLines(),
            QStringList{block.card +
                        QStringLiteral(": not confirmed: no reply to the confirming reads")});
}

TEST(CtlSet, SeveralCardsAreWrittenAtOnceAndOneFailingSetsTheStatus) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(29);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run = RunCtl(Set(
      block,
      {QStringLiteral("--mac"), QStringLiteral("02:4C:43:00:00:01"), QStringLiteral("--mac"),
       QStringLiteral("02:4C:43:00:00:77"),  // no such card
       QStringLiteral("--mac"), QStringLiteral("02:4C:43:00:00:03"),
       QStringLiteral("PixelWidth=200"), QStringLiteral("--timeout-ms"), QStringLiteral("300")}));
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  // Each card's line as its verdict comes, in the order the cards finish.
  QStringList lines = run.outLines();
  lines.sort();
  EXPECT_EQ(lines,
            (QStringList{
                QStringLiteral("02:4C:43:00:00:01: confirmed"),
                QStringLiteral("02:4C:43:00:00:03: confirmed"),
                QStringLiteral("02:4C:43:00:00:77: no answer: no parameter reply within 300 ms")}));
  const QStringList widths{QStringLiteral("200"), QStringLiteral("64"), QStringLiteral("200")};
  for (int i = 0; i < 3; ++i) {
    const QString mac = QStringLiteral("02:4C:43:00:00:0%1").arg(i + 1);
    EXPECT_EQ(
        GetJson(block, {QStringLiteral("--mac"), mac}).value(QStringLiteral("PixelWidth")).toInt(),
        widths[i].toInt())
        << mac.toStdString();
  }
}

TEST(CtlSet, MacAddressedWriteNamesTheCardByTheMacItReported) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(31);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(Set(block, {QStringLiteral("-v"), QStringLiteral("--mac"),
                         QStringLiteral("02:4c:43:00:00:02"), QStringLiteral("PixelWidth=77")}));
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.outLines(), QStringList{QStringLiteral("02:4C:43:00:00:02: confirmed")});
  const QList<SentDatagram> sent = SentDatagrams(run.err);
  ASSERT_EQ(sent.size(), 3) << run.err.toStdString();  // read, write, confirming read
  // The status line spells the MAC as every output does. The addressing frame first, then every
  // frame with its code 0x30 higher: display, card IP, mask, gateway, server IP, port, target MAC;
  // configuration and DNS keep theirs.
  EXPECT_EQ(
      sent[1].frames,
      (QStringList{
          QStringLiteral("A1 30 06 | 02 4C 43 00 00 02 | FF"),
          QStringLiteral("A1 51 11 | 01 01 00 4D 00 20 02 00 04 00 01 00 00 00 00 00 00 | FF"),
          QStringLiteral("A1 35 04 | 7F C9 1F 03 | FF"),
          QStringLiteral("A1 36 04 | FF 00 00 00 | FF"),
          QStringLiteral("A1 37 04 | 7F 00 00 01 | FF"),
          QStringLiteral("A1 47 04 | 7F 00 00 01 | FF"), QStringLiteral("A1 48 02 | 13 8D | FF"),
          QStringLiteral("A1 32 06 | 02 4C 43 00 00 02 | FF"), QStringLiteral("A1 49 01 | 00 | FF"),
          QStringLiteral("A1 4A 08 | 7F 00 00 01 00 00 00 00 | FF")}));
  for (const SentDatagram& datagram : sent)
    EXPECT_EQ(datagram.destination, block.card + QStringLiteral(":8800"));
  EXPECT_EQ(GetJson(block, {QStringLiteral("--mac"), QStringLiteral("02:4C:43:00:00:01")})
                .value(QStringLiteral("PixelWidth"))
                .toInt(),
            64);  // the other card of the emulator kept its own
}

TEST(CtlSet, ChangedCardIpIsConfirmedAtTheNewAddress) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineSendsFromOneAddress;
  // The confirming read must go to the new address, so this test sends to the cards' own
  // addresses instead of one --target: every one of them is a loopback address of the block.
  // The emulator gives a card that moves a socket at its new address, on a port of its own.
  const Block block(30);
  const QString port = QStringLiteral("28731");
  testsupport::EmulatorProcess sim;
  ASSERT_TRUE(sim.Start({QStringLiteral("--bind"), block.card, QStringLiteral("--port"), port}))
      << sim.Output().toStdString();
  const QString newIp = block.at(9);

  const CtlRun run =
      RunCtl(QStringList{QStringLiteral("--local"), block.local, QStringLiteral("--port"), port,
                         QStringLiteral("-v"), QStringLiteral("set"), QStringLiteral("--ip"),
                         block.card, QStringLiteral("CardIP=") + newIp} +
             FastConfirmation());
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.outLines(), QStringList{block.card + QStringLiteral(": confirmed at ") + newIp});
  // The write went to the old address, the confirming read to the new one.
  const QList<SentDatagram> sent = SentDatagrams(run.err);
  ASSERT_EQ(sent.size(), 3) << run.err.toStdString();
  const QString readByIp = QStringLiteral("A1 14 02 | 00 00 | FF");
  EXPECT_EQ(sent[0].destination, block.card + QLatin1Char(':') + port);
  EXPECT_EQ(sent[0].frames, QStringList{readByIp});
  EXPECT_EQ(sent[1].destination, block.card + QLatin1Char(':') + port);
  ASSERT_EQ(sent[1].frames.size(), 9);  // an IP-addressed write without the domain frame
  EXPECT_EQ(sent[1].frames[1], QStringLiteral("A1 05 04 | 7F C9 1E 09 | FF"));
  EXPECT_EQ(sent[2].destination, newIp + QLatin1Char(':') + port);
  EXPECT_EQ(sent[2].frames, QStringList{readByIp});
}

// A card whose reply lacks a frame the write must carry: the client refuses to make the value
// up, names the field, and sends no write. The card is a socket of the test's that answers
// every read with the frames it is given.
struct MissingFrameCase {
  const char* name;
  int block;             // each case its own loopback block, so that cases run side by side
  std::uint8_t leftOut;  // the reply tag the card does not send
  const char* field;     // what the refusal names
};

class CtlSetRefusesUnknown : public ::testing::TestWithParam<MissingFrameCase> {};

TEST_P(CtlSetRefusesUnknown, NamesTheFieldAndSendsNothing) {
  const MissingFrameCase& c = GetParam();
  const Block block(c.block);
  QUdpSocket card;
  ASSERT_TRUE(card.bind(QHostAddress(block.card), 8800));
  protocol::ParameterSet values;
  values.PixelWidth = 64;
  values.PixelHeight = 32;
  values.PixelColor = values.ScanModeIndex = values.DayBrightness = values.NightBrightness = 0;
  values.OESignal = values.DataBit = values.DisplayContent = values.ClockFrequency = 0;
  values.RowOrder = values.EmptyDisplay = values.CommInterface = values.BaudRate = 0;
  values.NetSpeed = values.DisplayConversion = values.Rs485Address = values.IpConfigMode = 0;
  values.DnsManual = true;
  Ipv4 cardIp{};
  ASSERT_TRUE(ParseDotted(block.card.toStdString(), cardIp));
  values.CardIP = cardIp;
  values.CardMac = {0x02, 0x4C, 0x43, 0x00, 0x06, 0x07};
  Bytes reply;
  const Bytes full = protocol::EncodeParameterReply(values);
  // The reply's frames one by one, but the one left out.
  for (std::size_t at = 0; at + 3 < full.size();) {
    const std::size_t length = full[at + 2] + 4u;
    if (full[at + 1] != c.leftOut)
      reply.insert(reply.end(), full.begin() + at, full.begin() + at + length);
    at += length;
  }
  while (reply.size() <= protocol::kDiscoveryReplyMaxLength) reply.push_back(0);
  int writes = 0;
  QObject::connect(&card, &QUdpSocket::readyRead, [&] {
    while (card.hasPendingDatagrams()) {
      const QNetworkDatagram request = card.receiveDatagram();
      const QByteArray bytes = request.data();
      if (bytes.size() == 6 && static_cast<std::uint8_t>(bytes[1]) == protocol::CmdReadParams) {
        card.writeDatagram(QByteArray(reinterpret_cast<const char*>(reply.data()),
                                      static_cast<qsizetype>(reply.size())),
                           request.senderAddress(), static_cast<quint16>(request.senderPort()));
      } else {
        ++writes;
      }
    }
  });
  QProcess client;
  client.start(QStringLiteral(LEDCARD_CTL_PATH),
               Set(block, {QStringLiteral("--ip"), block.card, QStringLiteral("PixelWidth=80")}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return client.state() == QProcess::NotRunning; }, 10000));
  EXPECT_EQ(client.exitCode(), 2);
  const QString out = QString::fromUtf8(client.readAllStandardOutput());
  EXPECT_TRUE(out.contains(block.card + QStringLiteral(": refused: ") +
                           QString::fromLatin1(c.field) + QStringLiteral(" is unknown")))
      << out.toStdString();
  EXPECT_EQ(writes, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CtlSetRefusesUnknown,
    ::testing::Values(MissingFrameCase{"Configuration", 67, protocol::TagConfigMode,
                                       "IpConfigMode"},
                      MissingFrameCase{"Dns", 68, protocol::TagDns, "DnsServer"},
                      MissingFrameCase{"Display", 69, protocol::TagDisplay, "PixelHeight"}),
    [](const ::testing::TestParamInfo<MissingFrameCase>& info) {
      return std::string(info.param.name);
    });

#ifndef _WIN32
// SIGTERM, SIGINT or SIGHUP (the terminal closed) while the write waits for its confirmation:
// the card may hold the write or not, and its line says so instead of nothing at all.
struct SignalCase {
  const char* name;
  int block;
  int signalNumber;
};

void PrintTo(const SignalCase& c, std::ostream* out) { *out << c.name; }

class CtlSetSignal : public ::testing::TestWithParam<SignalCase> {};

TEST_P(CtlSetSignal, AfterTheWriteWasSentReportsItUnconfirmed) {
  const Block block(GetParam().block);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  QProcess client;
  client.start(QStringLiteral(LEDCARD_CTL_PATH),
               block.clientOptions() +
                   QStringList{QStringLiteral("-v"), QStringLiteral("set"), QStringLiteral("--ip"),
                               block.card, QStringLiteral("PixelWidth=90"),
                               QStringLiteral("--delay-ms"), QStringLiteral("60000")});
  QByteArray log;
  const bool sent = QTest::qWaitFor(
      [&] {
        log += client.readAllStandardError();
        return log.contains("write request");
      },
      10000);
  ASSERT_TRUE(sent) << log.toStdString();
  ASSERT_EQ(::kill(static_cast<pid_t>(client.processId()), GetParam().signalNumber), 0);
  ASSERT_TRUE(client.waitForFinished(10000));
  EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(client.exitCode(), 1);
  EXPECT_EQ(QString::fromUtf8(client.readAllStandardOutput()).trimmed(),
            block.card + QStringLiteral(": write sent, not confirmed (interrupted)"));
}

INSTANTIATE_TEST_SUITE_P(Signals, CtlSetSignal,
                         ::testing::Values(SignalCase{"Term", 66, SIGTERM},
                                           SignalCase{"Int", 130, SIGINT},
                                           SignalCase{"Hup", 131, SIGHUP}),
                         [](const ::testing::TestParamInfo<SignalCase>& info) {
                           return std::string(info.param.name);
                         });
#endif

}  // namespace
}  // namespace ledcard::ctl::testing
