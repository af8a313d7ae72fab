// The configuration tool as the operator starts it on Linux: the real ledcard-config of this
// build, copied into a folder of its own, with a home, a configuration folder and a runtime
// folder of the test's, on the offscreen platform, in a network namespace of its own with one
// adapter (so that its port 4400 meets no other program's, and no message about a host without
// adapters waits for an OK). It shows its main window, runs its start-up to the binding of its
// endpoint, and on SIGTERM closes as its Exit menu closes it: exit 0, the settings written
// where it says.
#include <signal.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "support/netns.h"

namespace ledcard::e2e {
namespace {

using testsupport::NamespacesUnavailable;
using testsupport::TestNetwork;

constexpr int kProgramWaitMs = 30000;

// The program, its error output gathered as it comes.
class ProgramRun {
 public:
  explicit ProgramRun(QProcess& process) : process_(process) {}
  // Until `text` is in the error output, or the program has ended.
  bool WaitFor(const QString& text) {
    [[maybe_unused]] const bool settled = QTest::qWaitFor(
        [&] {
          err_ += QString::fromLocal8Bit(process_.readAllStandardError());
          return err_.contains(text) || process_.state() == QProcess::NotRunning;
        },
        kProgramWaitMs);
    return err_.contains(text);
  }
  QString err() {
    err_ += QString::fromLocal8Bit(process_.readAllStandardError());
    return err_;
  }
  // The text after `key` on its line of the error output.
  QString After(const QString& key) {
    const QString text = err();
    const qsizetype at = text.indexOf(key);
    if (at < 0) return {};
    const qsizetype start = at + key.size();
    return text.mid(start, text.indexOf(QLatin1Char('\n'), start) - start).trimmed();
  }

 private:
  QProcess& process_;
  QString err_;
};

TEST(ProgramOnLinux, ShowsItsWindowAndOnSigtermClosesWithTheSettingsWritten) {
  if (const auto why = NamespacesUnavailable()) GTEST_SKIP() << why->toStdString();
  TestNetwork network(QStringLiteral("window"));
  const testsupport::NetworkNamespace* space =
      network.AddMember(QStringLiteral("tool"), QStringLiteral("10.231.90.1/24"));
  ASSERT_NE(space, nullptr) << network.error().toStdString();

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QDir root(folder.path());
  for (const char* sub : {"program", "home", "config", "run"}) {
    ASSERT_TRUE(root.mkpath(QString::fromLatin1(sub)));
  }
  // The lock of the one running copy lives here: no other copy on this machine holds it.
  ASSERT_TRUE(QFile::setPermissions(root.filePath(QStringLiteral("run")),
                                    QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  const QString program = root.filePath(QStringLiteral("program/ledcard-config"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LEDCARD_CONFIG_PATH), program));
  ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner));

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"}) {
    environment.remove(QString::fromLatin1(name));
  }
  environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
  environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.filePath(QStringLiteral("run")));
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("ledcard.app.debug=true"));

  QProcess process;
  process.setProcessEnvironment(environment);
  const QStringList command = space->ExecCommand(program, {});
  process.start(command.first(), command.mid(1));
  ASSERT_TRUE(process.waitForStarted(kProgramWaitMs)) << process.errorString().toStdString();
  ProgramRun run(process);
  ASSERT_TRUE(run.WaitFor(QStringLiteral("main window shown"))) << run.err().toStdString();
  // Its start-up runs to its end once the window has been painted: the local address chosen
  // and the endpoint bound to it (or, where the host name names an address of another
  // network, tried there).
  ASSERT_TRUE(run.WaitFor(QStringLiteral("bound to "))) << run.err().toStdString();
  const QString localAddress = run.After(QStringLiteral("bound to "));

  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  ASSERT_TRUE(process.waitForFinished(kProgramWaitMs)) << run.err().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << run.err().toStdString();
  EXPECT_EQ(process.exitCode(), 0) << run.err().toStdString();

  // Beside the program while its folder takes the file, else in the user's configuration
  // folder; the program names the one it wrote.
  const QString written = run.After(QStringLiteral("settings written to"));
  const QStringList places = {root.filePath(QStringLiteral("program/SysCfg.ini")),
                              root.filePath(QStringLiteral("config/ledcard/SysCfg.ini"))};
  EXPECT_TRUE(places.contains(written)) << "written to \"" << written.toStdString() << "\"\n"
                                        << run.err().toStdString();
  QFile settings(written);
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << written.toStdString();
  const QByteArray text = settings.readAll();
  for (const char* line : {"[LgType]", "LgType=2", "[Params]", "CardColor=3", "SearchTimes=60",
                           "[IsShowMulNetCard]", "IsShowMulNetCard=1", "[ServerIP]"}) {
    EXPECT_TRUE(text.contains(line)) << line << " missing from:\n" << text.toStdString();
  }
  EXPECT_TRUE(text.contains("ServerIP=" + localAddress.toUtf8())) << text.toStdString();
  EXPECT_EQ(QFile::exists(places[0]) + QFile::exists(places[1]), 1) << "one settings file";
}

}  // namespace
}  // namespace ledcard::e2e
