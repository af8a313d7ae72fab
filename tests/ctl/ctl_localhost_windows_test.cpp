// The client and the emulator as Windows programs on 127.0.0.1: a search finds the card, a
// read by IP prints its block, and a write is confirmed by the reads that follow it.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "ctl_harness.h"
#include "support/emulator_process.h"

namespace ledcard::ctl::testing {
namespace {

// Runs one scenario against an emulator that shares the client's address, so only the ports tell
// the two apart: 28750 for the card, 28751 for the client. RunOnLocalhost puts these endpoints in
// front of each command. The steps depend on their order and on one emulator living through them
// all: the first read must see width 64 before the write makes it 128, and the last read must find
// what that write left behind.
const QString kLocalhost = QStringLiteral("127.0.0.1");
const QString kCardPort = QStringLiteral("28750");
const QString kClientPort = QStringLiteral("28751");

CtlRun RunOnLocalhost(const QStringList& command) {
  return RunCtl(QStringList{QStringLiteral("--local"), kLocalhost, QStringLiteral("--local-port"),
                            kClientPort, QStringLiteral("--target"), kLocalhost,
                            QStringLiteral("--port"), kCardPort} +
                command);
}

TEST(CtlOnLocalhost, SearchGetAndConfirmedSet) {
  testsupport::EmulatorProcess sim;
  ASSERT_TRUE(
      sim.Start({QStringLiteral("--bind"), kLocalhost, QStringLiteral("--port"), kCardPort}))
      << sim.Output().toStdString();

  const CtlRun search = RunOnLocalhost({QStringLiteral("search"), QStringLiteral("--seconds"),
                                        QStringLiteral("0.5"), QStringLiteral("--json")});
  ASSERT_EQ(search.exitCode, 0) << search.err.toStdString();
  const QJsonArray rows = search.outJson().array();
  ASSERT_EQ(rows.size(), 1) << search.out.toStdString();
  EXPECT_EQ(rows[0].toObject().value(QStringLiteral("ip")).toString(), kLocalhost);

  const QStringList card{QStringLiteral("--ip"), kLocalhost};
  const CtlRun get = RunOnLocalhost(QStringList{QStringLiteral("get")} + card +
                                    QStringList{QStringLiteral("--json")});
  ASSERT_EQ(get.exitCode, 0) << get.err.toStdString();
  EXPECT_EQ(get.outJson().object().value(QStringLiteral("CardIP")).toString(), kLocalhost);
  EXPECT_EQ(get.outJson().object().value(QStringLiteral("PixelWidth")).toInt(), 64);

  const CtlRun set =
      RunOnLocalhost(QStringList{QStringLiteral("set")} + card +
                     QStringList{QStringLiteral("PixelWidth=128")} + FastConfirmation());
  EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
  EXPECT_EQ(set.outLines(), QStringList{QStringLiteral("127.0.0.1: confirmed")});
  const CtlRun after = RunOnLocalhost(QStringList{QStringLiteral("get")} + card +
                                      QStringList{QStringLiteral("--json")});
  EXPECT_EQ(after.outJson().object().value(QStringLiteral("PixelWidth")).toInt(), 128);
}

}  // namespace
}  // namespace ledcard::ctl::testing
