// The window's command line, run as a script or a package check runs it: on a machine without
// a display (no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM), --help and --version answer
// and end; anything else is refused with exit status 2 before a window or a socket exists.
#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include "package/program_run.h"

namespace ledcard::packagetest {
namespace {

QProcessEnvironment WithoutADisplay() {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
    environment.remove(QString::fromLatin1(name));
  }
  return environment;
}

ProgramRun RunWindow(const QStringList& arguments) {
  return RunProgram(QStringLiteral(LEDCARD_CONFIG_PATH), arguments, WithoutADisplay());
}

TEST(WindowCommandLine, HelpPrintsTheUsageAndEndsWithoutADisplay) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    const ProgramRun run = RunWindow({QString::fromLatin1(option)});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith(QStringLiteral("Usage: ledcard-config [options]\n")))
        << run.out.toStdString();
    for (const char* listed : {"-h, --help", "--version", "SysCfg.ini"}) {
      EXPECT_TRUE(run.out.contains(QString::fromLatin1(listed))) << listed;
    }
    EXPECT_FALSE(run.out.contains(QStringLiteral("--help-all")))
        << "Qt's own options are not taken";
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
  }
}

TEST(WindowCommandLine, AnythingElseIsRefusedWithStatusTwo) {
  struct Case {
    QStringList arguments;
    const char* says;
  } const cases[] = {
      {{QStringLiteral("--frobnicate")}, "Unknown option 'frobnicate'"},
      {{QStringLiteral("-x")}, "Unknown option 'x'"},
      // Qt's own options are not the window's: it takes none of them.
      {{QStringLiteral("-platform"), QStringLiteral("offscreen")}, "Unknown option"},
      {{QStringLiteral("card.json")}, "takes no arguments, got 'card.json'"},
      {{QStringLiteral("--version"), QStringLiteral("--bogus")}, "Unknown option 'bogus'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
    const ProgramRun run = RunWindow(c.arguments);
    EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("ledcard-config: "))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.says))) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Try 'ledcard-config --help'.")));
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
  }
}

}  // namespace
}  // namespace ledcard::packagetest
