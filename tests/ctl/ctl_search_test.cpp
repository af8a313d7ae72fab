// `ledcardctl search` against the emulator: one row per card, repeats dropped, three formats.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "ctl/ctl_harness.h"
#include "support/wine.h"

namespace ledcard::ctl::testing {
namespace {

TEST(CtlSearch, ListsEachCardOnceWithItsAddressingByVersion) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(1);
  // Two versions for three cards: the list starts over, so the third card gets 53 again. That puts
  // both kinds of addressing in one search, "ip" for 53 and "mac" for 54.
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3"),
                                    QStringLiteral("--firmware"), QStringLiteral("53,54")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run =
      RunCtl(block.clientOptions() + ShortSearch() + QStringList{QStringLiteral("--json")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QJsonArray rows = run.outJson().array();
  // The loop below indexes three rows, so a wrong count must end the test here. A count above
  // three would mean that repeated replies were listed again.
  ASSERT_EQ(rows.size(), 3) << run.out.toStdString();

  struct Expected {
    int no;
    const char* mac;
    const char* ip;
    int version;
    const char* addressing;
  };
  // Cards answer in their order; each answered about five rounds and is listed once.
  const Expected expected[] = {
      {1, "02:4C:43:00:00:01", "127.201.1.2", 53, "ip"},
      {2, "02:4C:43:00:00:02", "127.201.1.3", 54, "mac"},
      {3, "02:4C:43:00:00:03", "127.201.1.4", 53, "ip"},
  };
  for (int i = 0; i < 3; ++i) {
    const QJsonObject row = rows[i].toObject();
    SCOPED_TRACE(i);
    EXPECT_EQ(row.value(QStringLiteral("no")).toInt(), expected[i].no);
    EXPECT_EQ(row.value(QStringLiteral("model")).toString(), QStringLiteral("LED-SIM"));
    EXPECT_EQ(row.value(QStringLiteral("mac")).toString(), QLatin1String(expected[i].mac));
    EXPECT_EQ(row.value(QStringLiteral("ip")).toString(), QLatin1String(expected[i].ip));
    EXPECT_EQ(row.value(QStringLiteral("mask")).toString(), QStringLiteral("255.0.0.0"));
    EXPECT_EQ(row.value(QStringLiteral("version")).toInt(), expected[i].version);
    EXPECT_EQ(row.value(QStringLiteral("addressing")).toString(),
              QLatin1String(expected[i].addressing));
  }
}

TEST(CtlSearch, CsvAndTableCarryTheSameRows) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(2);
  // The comma in the model tells the formats apart: CSV must quote the cell, while the table
  // prints it bare.
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2"),
                                    QStringLiteral("--model"), QStringLiteral("A,B")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun csv =
      RunCtl(block.clientOptions() + ShortSearch() + QStringList{QStringLiteral("--csv")});
  ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
  EXPECT_EQ(
      csv.outLines(),
      (QStringList{QStringLiteral("no,model,mac,ip,mask,version,addressing"),
                   QStringLiteral("1,\"A,B\",02:4C:43:00:00:01,127.201.2.2,255.0.0.0,54,mac"),
                   QStringLiteral("2,\"A,B\",02:4C:43:00:00:02,127.201.2.3,255.0.0.0,54,mac")}));

  const CtlRun table = RunCtl(block.clientOptions() + ShortSearch());
  ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
  const QStringList lines = table.outLines();
  ASSERT_EQ(lines.size(), 3) << table.out.toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("no    model"))) << lines[0].toStdString();
  // simplified() turns each run of padding into one space, so this compares the values only; the
  // alignment is checked separately below.
  EXPECT_EQ(lines[1].simplified(),
            QStringLiteral("1 A,B 02:4C:43:00:00:01 127.201.2.2 255.0.0.0 54 mac"));
  // Aligned: every column starts where its header does.
  EXPECT_EQ(lines[1].indexOf(QStringLiteral("02:4C")), lines[0].indexOf(QStringLiteral("mac")));
  EXPECT_EQ(lines[2].indexOf(QStringLiteral("127.201")), lines[0].indexOf(QStringLiteral("ip ")));
}

TEST(CtlSearch, EachRowReachesThePipeWhileTheSearchStillRuns) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(5);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("2")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  // A search far longer than the wait: the rows must come through before it ends.
  QProcess ctl;
  ctl.start(
      QStringLiteral(LEDCARD_CTL_PATH),
      block.clientOptions() + QStringList{QStringLiteral("search"), QStringLiteral("--seconds"),
                                          QStringLiteral("60"), QStringLiteral("--csv")});
  ASSERT_TRUE(ctl.waitForStarted());
  QByteArray out;
  for (QDeadlineTimer deadline(10000); out.count('\n') < 3 && !deadline.hasExpired();) {
    ctl.waitForReadyRead(100);
    out += ctl.readAllStandardOutput();
  }
  EXPECT_EQ(ctl.state(), QProcess::Running);
  ctl.kill();
  ctl.waitForFinished();
  const QList<QByteArray> lines = out.split('\n');
  ASSERT_GE(lines.size(), 3) << out.toStdString();
  EXPECT_TRUE(lines[1].startsWith("1,LED-SIM,02:4C:43:00:00:01,")) << out.toStdString();
  EXPECT_TRUE(lines[2].startsWith("2,LED-SIM,02:4C:43:00:00:02,")) << out.toStdString();
}

TEST(CtlSearch, TimingTellsTheFirstReplyAndTheLastRowWrittenAfterIt) {
  if (testsupport::UnderWine()) GTEST_SKIP() << testsupport::kWineBindsEveryAddress;
  const Block block(150);
  const auto sim = StartSim(block, {QStringLiteral("--cards"), QStringLiteral("3")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();

  const CtlRun run = RunCtl(block.clientOptions() + QStringList{QStringLiteral("--timing")} +
                            ShortSearch() + QStringList{QStringLiteral("--csv")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.outLines().size(), 4) << run.out.toStdString();
  const QRegularExpressionMatch timing =
      QRegularExpression(
          QStringLiteral("^timing: rows=3 first-reply-ms=([\\d.]+) "
                         "last-row-ms=([\\d.]+) first-reply-to-last-row-ms=([\\d.]+)$"),
          QRegularExpression::MultilineOption)
          .match(run.err);
  ASSERT_TRUE(timing.hasMatch()) << run.err.toStdString();
  const double first = timing.captured(1).toDouble();
  const double last = timing.captured(2).toDouble();
  EXPECT_GE(last, first);
  // The search lasts 500 ms; its cards answer its first request.
  EXPECT_LT(last, 500.0);
  EXPECT_NEAR(timing.captured(3).toDouble(), last - first, 0.002);
}

TEST(CtlSearch, NoCardAnsweringExitsOneWithAnEmptyList) {
  const Block block(3);  // no emulator listens here
  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("search"), QStringLiteral("--seconds"),
                                        QStringLiteral("0.2"), QStringLiteral("--json")});
  EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
  // array() on a document that holds no array also returns an empty one. This check keeps empty or
  // broken output from passing as an empty list.
  EXPECT_TRUE(run.outJson().isArray()) << run.out.toStdString();
  EXPECT_TRUE(run.outJson().array().isEmpty());
}

TEST(CtlSearch, VerboseShowsEachDatagramInHexWithItsDecoding) {
  const Block block(4);
  const auto sim = StartSim(block);
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  const CtlRun run = RunCtl(block.clientOptions() +
                            QStringList{QStringLiteral("-v"), QStringLiteral("search"),
                                        QStringLiteral("--seconds"), QStringLiteral("0.3")});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("-> %1:8800").arg(block.card)))
      << run.err.toStdString();
  EXPECT_TRUE(run.err.contains(QStringLiteral("A1 15 02 | 00 00 | FF"))) << run.err.toStdString();
  // The card's reply, frame by frame: its MAC frame among them.
  EXPECT_TRUE(run.err.contains(QStringLiteral("A1 04 06 | 02 4C 43 00 00 01 | FF")))
      << run.err.toStdString();
  // The wire goes to standard error; standard output keeps only the rows.
  EXPECT_EQ(run.outLines().size(), 2) << run.out.toStdString();
}

}  // namespace
}  // namespace ledcard::ctl::testing
