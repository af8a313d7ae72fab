// `ledcardctl get` against the emulator: by IP and by MAC, as JSON and as text.
#include <gtest/gtest.h>

#include <QJsonObject>
#include <algorithm>

#include "ctl/ctl_harness.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

// The emulator's first card at 127.201.N.2 (mask 255.0.0.0, so its gateway, server and DNS
// are the subnet's first address 127.0.0.1), every field of the reply.
QJsonObject FirstCardJson(const QString& cardIp) {
  // The object is compared for equality, so a field added to or dropped from the output of get
  // must be changed here too. Choices are stored as item indexes and not as the values they stand
  // for: BaudRate 0 is the item that the text output shows as 9600. Only CardIP depends on the
  // caller's block.
  return QJsonObject{
      {QStringLiteral("PixelWidth"), 64},
      {QStringLiteral("PixelHeight"), 32},
      {QStringLiteral("PixelColor"), 1},
      {QStringLiteral("ScanModeIndex"), 0},
      {QStringLiteral("DayBrightness"), 0},
      {QStringLiteral("NightBrightness"), 4},
      {QStringLiteral("OESignal"), 0},
      {QStringLiteral("DataBit"), 0},
      {QStringLiteral("DisplayContent"), 0},
      {QStringLiteral("ClockFrequency"), 0},
      {QStringLiteral("RowOrder"), 0},
      {QStringLiteral("EmptyDisplay"), 0},
      {QStringLiteral("CommInterface"), 0},
      {QStringLiteral("BaudRate"), 0},
      {QStringLiteral("NetSpeed"), 0},
      {QStringLiteral("DisplayConversion"), 0},
      {QStringLiteral("Rs485Address"), 0},
      {QStringLiteral("CardIP"), cardIp},
      {QStringLiteral("SubnetMask"), QStringLiteral("255.0.0.0")},
      {QStringLiteral("Gateway"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("ServerAddress"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("ServerPort"), 5005},
      {QStringLiteral("ServerDomain"), QString()},
      {QStringLiteral("DnsServer"), QStringLiteral("127.0.0.1")},
      {QStringLiteral("IpConfigMode"), 0},
      {QStringLiteral("DnsManual"), true},
      {QStringLiteral("ServerByDomain"), false},
      {QStringLiteral("CardMac"), QStringLiteral("02:4C:43:00:00:01")},
      {QStringLiteral("FirmwareVersion"), 54},
      {QStringLiteral("InternalCode"), QStringLiteral("4c-43-53-49-4d-00-00-01")},
  };
}

TEST(CtlGet, ByIpPrintsEveryFieldOfTheReplyAsJson) {
  const Block block(10);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(block.clientOptions() + QStringList{QStringLiteral("get"), QStringLiteral("--ip"),
                                                 block.card, QStringLiteral("--json")});
  // Stops here on failure, since the output would not be JSON worth comparing.
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.outJson().object(), FirstCardJson(block.card)) << run.out.toStdString();
}

TEST(CtlGet, ByMacReadsTheCardWithThatMac) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(11);
  // The three cards take consecutive addresses and MACs, so the MAC ending in 02 belongs to the
  // card at .3, while the client's --target stays at .2. An answer from the first card would
  // therefore be noticed.
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  // The MAC is typed in lower case and expected back in upper case. -v adds the log of sent
  // datagrams to standard error, which the frame checks below read.
  const CtlRun run =
      RunCtl(block.clientOptions() +
             QStringList{QStringLiteral("-v"), QStringLiteral("get"), QStringLiteral("--mac"),
                         QStringLiteral("02:4c:43:00:00:02"), QStringLiteral("--json")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonObject card = run.outJson().object();
  EXPECT_EQ(card.value(QStringLiteral("CardMac")).toString(), QStringLiteral("02:4C:43:00:00:02"));
  EXPECT_EQ(card.value(QStringLiteral("CardIP")).toString(), block.at(3));
  // The 10-byte read by MAC, not the 6-byte read by IP.
  EXPECT_TRUE(run.err.contains(QStringLiteral("A1 44 06 | 02 4C 43 00 00 02 | FF")))
      << run.err.toStdString();
  // A read by IP must not be sent in addition, for instance as a first attempt.
  EXPECT_FALSE(run.err.contains(QStringLiteral("A1 14 02"))) << run.err.toStdString();
}

TEST(CtlGet, TextNamesEachChoiceBesideItsIndexInAlignedLines) {
  const Block block(12);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("get"), QStringLiteral("--ip"), block.card});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QStringList lines = run.outLines();
  ASSERT_EQ(lines.size(), 30) << run.out.toStdString();

  const struct {
    const char* field;
    const char* value;
  } expected[] = {
      {"PixelWidth", "64"},
      {"PixelColor", "1 (2 ------ Dual Color)"},
      {"ScanModeIndex", "0 (1/16 (A))"},
      {"DayBrightness", "0 (0 ----- Brightest)"},
      {"NightBrightness", "4 (4)"},
      {"OESignal", "0 (1 ----- Not Inverted)"},
      {"ClockFrequency", "0 (12M (Default))"},
      {"RowOrder", "0 (Row Normal)"},
      {"EmptyDisplay", "0 (Black Screen)"},
      {"CommInterface", "0 (Client(Multi-Point))"},
      {"BaudRate", "0 (9600)"},
      {"NetSpeed", "0 (Enforce 10M (Ecommendation))"},
      {"DisplayConversion", "0 (No Conversion (Default))"},
      {"Rs485Address", "0 (address 1)"},
      {"IpConfigMode", "0 (Handle Set)"},
      {"DnsManual", "true (DNS Handle Set)"},
      {"ServerByDomain", "false (Service IP)"},
      {"CardMac", "02:4C:43:00:00:01"},
      {"InternalCode", "4c-43-53-49-4d-00-00-01 (decimal 76-67-83-73-77-0-0-1)"},
  };
  const qsizetype valueColumn = lines[0].indexOf(QStringLiteral("64"));
  const auto cardIp = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
    return l.startsWith(QStringLiteral("CardIP:"));
  });
  ASSERT_NE(cardIp, lines.end()) << run.out.toStdString();
  EXPECT_EQ(cardIp->mid(valueColumn), block.card);
  for (const auto& want : expected) {
    SCOPED_TRACE(want.field);
    const QString prefix = QLatin1String(want.field) + QLatin1Char(':');
    const auto line = std::find_if(lines.begin(), lines.end(),
                                   [&](const QString& l) { return l.startsWith(prefix); });
    ASSERT_NE(line, lines.end()) << run.out.toStdString();
    EXPECT_EQ(line->mid(valueColumn), QLatin1String(want.value)) << line->toStdString();
    EXPECT_EQ(line->left(valueColumn).trimmed(), prefix);
  }
}

TEST(CtlGet, SilentCardExitsOneAndSaysSo) {
  const Block block(13);  // nothing listens
  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("--timeout-ms"), QStringLiteral("150"),
                                        QStringLiteral("get"), QStringLiteral("--ip"), block.card});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(block.card + QStringLiteral(": no parameter reply within 150 ms")))
      << run.err.toStdString();
}

}  // namespace
}  // namespace ledcard::ctl::testing
