// Every program answers --version with the project's version; the emulator's old name of its
// firmware option still works, with a warning.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>

#include "package/program_run.h"

namespace ledcard::packagetest {
namespace {

// Runs each program with --version and expects exactly one line, its name and the project's
// version, on standard output. A VersionCase holds the expected name, the path and the arguments,
// and the parameterized test passes them to RunProgram. The second test covers --version followed
// by a number, which needs a live emulator: EmulatorRun must be listening before the client
// searches for it.
struct VersionCase {
  const char* name;
  const char* program;
  QStringList arguments;
};

class ProgramVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(ProgramVersion, PrintsTheProjectVersionAndExitsZero) {
  const VersionCase& c = GetParam();
  // No display at all: the window's --version must not need one.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // This goes too, since a platform inherited from the test run, such as offscreen, would hide a
  // need for a display.
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  environment.remove(QStringLiteral("DISPLAY"));
  environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
  const ProgramRun run = RunProgram(QString::fromUtf8(c.program), c.arguments, environment);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_EQ(run.out, QString::fromUtf8(c.name) + QStringLiteral(" " LEDCARD_VERSION "\n"));
  EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ProgramVersion,
    ::testing::Values(
        VersionCase{"ledcardctl", LEDCARD_CTL_PATH, {QStringLiteral("--version")}},
        VersionCase{"ledcardctl",
                    LEDCARD_CTL_PATH,
                    {QStringLiteral("search"), QStringLiteral("--version")}},
        VersionCase{"ledcard-sim", LEDCARD_SIM_PATH, {QStringLiteral("--version")}},
        VersionCase{"ledcard-sim",
                    LEDCARD_SIM_PATH,
                    {QStringLiteral("--cards"), QStringLiteral("3"), QStringLiteral("--version")}}
#ifdef LEDCARD_CONFIG_PATH
        ,
        VersionCase{"ledcard-config", LEDCARD_CONFIG_PATH, {QStringLiteral("--version")}}
#endif
        ),
    [](const ::testing::TestParamInfo<VersionCase>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == '-') c = '_';
      }
      return name + "_" + std::to_string(info.index);
    });

TEST(EmulatorFirmware, OldVersionOptionWithANumberStillSetsTheFirmwareWithAWarning) {
  const QString address = QStringLiteral("127.203.1.2");
  EmulatorRun sim(
      {QStringLiteral("--bind"), address, QStringLiteral("--version"), QStringLiteral("53")});
  ASSERT_TRUE(sim.listening()) << sim.output().toStdString();
  EXPECT_TRUE(
      sim.output().contains(QStringLiteral("warning: --version V is the old name of --firmware V")))
      << sim.output().toStdString();

  const ProgramRun search =
      RunProgram(QStringLiteral(LEDCARD_CTL_PATH),
                 {QStringLiteral("--local"), QStringLiteral("127.203.1.1"),
                  QStringLiteral("--target"), address, QStringLiteral("search"),
                  QStringLiteral("--seconds"), QStringLiteral("0.2"), QStringLiteral("--json")});
  ASSERT_EQ(search.exitCode, 0) << search.err.toStdString();
  const QJsonArray rows = QJsonDocument::fromJson(search.out.toUtf8()).array();
  ASSERT_EQ(rows.size(), 1) << search.out.toStdString();
  EXPECT_EQ(rows[0].toObject().value(QStringLiteral("version")).toInt(), 53);
}

}  // namespace
}  // namespace ledcard::packagetest
