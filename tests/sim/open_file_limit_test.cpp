// The emulator and the open-file limit: the words it finds when its sockets do not fit, and a
// real emulator started under a low limit.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTest>
#include <memory>

#ifdef __linux__
#include <sys/prctl.h>

#include <csignal>
#endif

#include "ledcard-sim/socket_limit.h"
#include "sim/sim_harness.h"

namespace ledcard::sim {
namespace {

TEST(SocketsPastTheLimit, RefusesOnlyWhatTheLimitCannotHoldWithItsOtherDescriptors) {
  const OpenFileLimit limit{1024, 4096, false};
  EXPECT_TRUE(SocketsPastTheLimit(992, limit).ok());
  const Status refusal = SocketsPastTheLimit(993, limit);
  ASSERT_FALSE(refusal.ok());
  EXPECT_EQ(refusal.error().kind, ErrorKind::System);
  const std::string& message = refusal.error().message;
  for (const char* part : {"this fleet needs 993 sockets", "limit of this process is 1024",
                           "hard limit 4096", "\"ulimit -n 1057\"", "--bind 0.0.0.0"}) {
    EXPECT_NE(message.find(part), std::string::npos) << part << " in " << message;
  }
  EXPECT_TRUE(SocketsPastTheLimit(1'000'000, OpenFileLimit{0, 0, true}).ok());
  EXPECT_TRUE(SocketsPastTheLimit(1'000'000, std::nullopt).ok()) << "a system without the limit";
}

TEST(OutOfSocketsMessage, NamesTheProcessLimitOrElseTheSystemsOne) {
  const QString underLimit = OutOfSocketsMessage(1020, 5000, OpenFileLimit{1024, 1024, false});
  EXPECT_TRUE(underLimit.contains(QStringLiteral("cannot open socket 1020 of the 5000")));
  EXPECT_TRUE(underLimit.contains(QStringLiteral("\"ulimit -n 5064\"")))
      << underLimit.toStdString();

  const QString systemWide = OutOfSocketsMessage(300, 500, OpenFileLimit{65536, 65536, false});
  EXPECT_TRUE(systemWide.contains(QStringLiteral("fs.file-max"))) << systemWide.toStdString();
  EXPECT_FALSE(systemWide.contains(QStringLiteral("ulimit")));
}

#ifdef __linux__
// The emulator started by the shell under the given limits, a hundred cards on one address:
// a hundred sockets.
std::unique_ptr<QProcess> HundredCardsUnder(int soft, int hard, quint16 port) {
  auto process = std::make_unique<QProcess>();
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
  process->start(
      QStringLiteral("/bin/sh"),
      {QStringLiteral("-c"),
       // The soft limit first: a hard limit below the soft one is refused.
       QStringLiteral("ulimit -Sn %1 && ulimit -Hn %2 && exec \"$0\" \"$@\"").arg(soft).arg(hard),
       QStringLiteral(LEDCARD_SIM_PATH), QStringLiteral("--bind"),
       QString::fromLatin1(simtest::kCardBlock), QStringLiteral("--port"), QString::number(port),
       QStringLiteral("--cards"), QStringLiteral("100")});
  return process;
}

TEST(SimOpenFiles, TooLowALimitIsNamedWithHowToRaiseIt) {
  const auto sim = HundredCardsUnder(48, 48, simtest::kFirstPort + 41);
  ASSERT_TRUE(sim->waitForFinished(simtest::kWaitMs));
  EXPECT_EQ(sim->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(sim->exitCode(), 2);
  const QString error = QString::fromUtf8(sim->readAllStandardError());
  for (const char* part :
       {"this fleet needs 100 sockets", "the open-file limit of this process is 48",
        "hard limit 48", "ulimit -n 164", "--bind 0.0.0.0"}) {
    EXPECT_TRUE(error.contains(QString::fromUtf8(part))) << part << " in " << error.toStdString();
  }
  // Running out of descriptors must not be reported as a wrong bind address.
  EXPECT_FALSE(error.contains(QStringLiteral("must belong to an interface")))
      << error.toStdString();
}

TEST(SimOpenFiles, TheSoftLimitIsRaisedToTheHardOne) {
  // A hundred sockets do not fit under 48 but do under 1024, so listening proves that the soft
  // limit was raised.
  const auto sim = HundredCardsUnder(48, 1024, simtest::kFirstPort + 42);
  QByteArray out;
  const bool listening = QTest::qWaitFor(
      [&] {
        // Gathered across calls, since the line may arrive in pieces.
        out += sim->readAllStandardOutput();
        return out.contains("listening on") || sim->state() == QProcess::NotRunning;
      },
      simtest::kWaitMs);
  // The wait also ends when the emulator exits, so the text is checked again.
  ASSERT_TRUE(listening && out.contains("listening on"))
      << out.toStdString() << sim->readAllStandardError().toStdString();
  EXPECT_TRUE(out.contains("100 sockets")) << out.toStdString();
  sim->terminate();
  ASSERT_TRUE(sim->waitForFinished(simtest::kWaitMs));
  EXPECT_EQ(sim->exitCode(), 0);
}
#endif

}  // namespace
}  // namespace ledcard::sim
