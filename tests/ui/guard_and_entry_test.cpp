// One copy at a time: the guard, what a second start does, and where the settings file lives.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <future>
#include <thread>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

#include "app/program_entry.h"
#include "app/program_windows.h"
#include "app/settings_location.h"
#include "app/single_instance.h"
#include "app/user_locale.h"
#include "net/udp_endpoint.h"
#include "ui_test_support.h"

namespace ledcard::app {
namespace {

using ui::testing::FixedNetwork;
using ui::testing::FormHarness;
using ui::testing::MessageCatcher;
using ui::testing::Utf8;

// A guard name of this test process's own: a Windows mutex name is seen by every process of
// the session, and other tests start the real program, which takes "Mirovane".
QString TestGuardName() {
  return QStringLiteral("Mirovane-test-%1").arg(QCoreApplication::applicationPid());
}

// Holds a guard on a thread of its own until LetGo, as another process would: a Windows mutex
// belongs to a thread, and the thread that holds it may take it again.
class HolderThread {
 public:
  // The thread takes the guard and reports the result through the promise moved into it. The
  // constructor then waits on takenFuture_, so once it returns the attempt is over and taken() no
  // longer changes.
  explicit HolderThread(SingleInstanceGuard& guard)
      : thread_([&guard, taken = std::move(takenPromise_), letGo = letGo_.get_future()]() mutable {
          taken.set_value(guard.TryTake());
          letGo.wait();
          // Runs on the thread that called TryTake, because only the thread that owns a Windows
          // mutex can release it.
          guard.Release();
        }) {
    taken_ = takenFuture_.get();
  }
  ~HolderThread() { LetGo(); }
  HolderThread(const HolderThread&) = delete;
  HolderThread& operator=(const HolderThread&) = delete;
  bool taken() const { return taken_; }
  void LetGo() {
    // A joined thread is no longer joinable, so the destructor may call this again after a test
    // has let go; a second set_value on the same promise would throw.
    if (!thread_.joinable()) return;
    letGo_.set_value();
    // After the join the Release on the other thread is complete, so the caller may try the guard
    // at once.
    thread_.join();
  }

 private:
  // Members are initialised in this order: the future is fetched before the promise is moved away,
  // and thread_ comes last because its lambda uses the promises above.
  std::promise<bool> takenPromise_;
  std::future<bool> takenFuture_ = takenPromise_.get_future();
  std::promise<void> letGo_;
  bool taken_ = false;
  std::thread thread_;
};

TEST(SingleInstanceGuard, IsNamedAfterMirovane) {
  SingleInstanceGuard guard;
#ifdef _WIN32
  EXPECT_EQ(guard.location(), QStringLiteral("Mirovane"));
#else
  EXPECT_TRUE(guard.location().endsWith(QStringLiteral("Mirovane.lock")))
      << guard.location().toStdString();
#endif
}

// Guards compete only when both name and folder agree, so otherName is free although it shares the
// folder. The holder is declared last and thus destroyed first, which lets go while the guard it
// refers to still exists, even if an assertion ends the test early.
TEST(SingleInstanceGuard, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  QTemporaryDir folder;
  SingleInstanceGuard first(TestGuardName(), folder.path());
  SingleInstanceGuard second(TestGuardName(), folder.path());
  SingleInstanceGuard otherName(TestGuardName() + QStringLiteral("-other"), folder.path());
  HolderThread holder(first);
  ASSERT_TRUE(holder.taken());
  EXPECT_FALSE(second.TryTake());
  EXPECT_TRUE(otherName.TryTake());
  holder.LetGo();
  EXPECT_TRUE(second.TryTake());
}

#ifndef _WIN32
TEST(SingleInstanceGuard, AHolderThatDiedDoesNotBlock) {
  QTemporaryDir folder;
  SingleInstanceGuard guard(QStringLiteral("Mirovane"), folder.path());
  // Encoded before the fork, because building a byte array allocates memory, which the child must
  // not do.
  const QByteArray path = QFile::encodeName(guard.location());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Only calls that are safe after fork: take the lock, say so, wait to be killed.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT, 0644);
    const char taken = (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
    (void)!::write(ready[1], &taken, 1);
    // The child must never leave this loop, or it would go on running its parent's tests. Its open
    // fd keeps the lock until SIGKILL ends the process.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char taken = 0;
  // The read waits until the child has tried the lock. The parent has closed its own writing end,
  // so a child that died early gives end of file, a result of 0, and not an endless wait.
  ASSERT_EQ(::read(ready[0], &taken, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(taken, 'y');
  EXPECT_FALSE(guard.TryTake()) << "the live holder refuses us";
  ::kill(child, SIGKILL);
  int status = 0;
  // Once waitpid returns, the child has ended and its descriptors are closed; trying right after
  // kill could still find the lock held.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(guard.TryTake()) << "the dead holder's lock went with it";
}
#endif

TEST(ProgramEntry, ASecondStartShowsTheMessageAndLeavesTheSettingsAlone) {
  QTemporaryDir folder;
  SingleInstanceGuard running(TestGuardName(), folder.path());
  HolderThread holder(running);
  ASSERT_TRUE(holder.taken());

  FormHarness harness;
  harness.WriteSettings("[LgType]\r\nLgType=2\r\n");
  MessageCatcher messages;
  SingleInstanceGuard second(TestGuardName(), folder.path());
  bool loopRan = false;
  const int code =
      RunProgram(second, harness.Environment(), FixedNetwork(QStringLiteral("127.204.30.2")),
                 [&loopRan](ProgramWindows&) {
                   loopRan = true;
                   return 1;
                 });
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(loopRan);
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(messages.messages[0], Utf8("显示屏控制卡参数配置程序已运行！"));
  EXPECT_EQ(harness.SettingsBytes(), QByteArray("[LgType]\r\nLgType=2\r\n"));
}

TEST(ProgramEntry, AFirstStartShowsTheWindowRunsTheLoopAndSavesAtTheEnd) {
  QTemporaryDir folder;
  FormHarness harness;
  harness.hostAddress = QStringLiteral("127.204.30.1");
  SingleInstanceGuard guard(TestGuardName(), folder.path());
  bool shown = false;
  bool bound = false;
  bool startupDone = false;
  const int code = RunProgram(
      guard, harness.Environment(), FixedNetwork(harness.hostAddress),
      [&](ProgramWindows& windows) {
        ui::TForm1& window = windows.mainWindow();
        shown = window.isVisible() && window.settingsLoaded();
        startupDone = QTest::qWaitFor([&] { return windows.addressChoice().startupDone(); }, 5000);
        bound =
            windows.endpoint().isOpen() && windows.endpoint().localAddress() == harness.hostAddress;
        window.close();
        return 7;
      });
  EXPECT_EQ(code, 7);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(startupDone) << "the start-up steps after the first paint ran";
  EXPECT_TRUE(bound) << "the start-up binds the endpoint once the window shows";
  EXPECT_TRUE(harness.SettingsBytes().contains("ServerIP=127.204.30.1"));
}

#ifdef __linux__
// The entries of a folder, hidden ones included: what a rule may have left there.
QStringList EntriesOf(const QString& folder) {
  return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                QDir::NoDotAndDotDot);
}

TEST(SettingsLocation, OnWindowsBesideTheProgramWhenItIsThereOrCanBeWrittenElseInTheUserFolder) {
  QTemporaryDir program;
  QTemporaryDir user;
  const QString beside = QDir(program.path()).filePath(QStringLiteral("SysCfg.ini"));
  const QString inUserFolder = QDir(user.path()).filePath(QStringLiteral("SysCfg.ini"));
  const SettingsRule rule = SettingsRule::kBesideTheProgramFirst;
  EXPECT_EQ(SettingsFilePath(rule, program.path(), user.path()), beside);

  // A folder nobody may write into, root included.
  EXPECT_EQ(SettingsFilePath(rule, QStringLiteral("/proc"), user.path()), inUserFolder);
  EXPECT_EQ(SettingsFilePath(rule, program.path() + QStringLiteral("/missing"), user.path()),
            inUserFolder);

  // A file already there is used even when the folder is read-only.
  QFile file(beside);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
  EXPECT_EQ(SettingsFilePath(rule, program.path(), user.path()), beside);
  QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(SettingsLocation, OnLinuxTheUserFolderUnlessAWritableCopyStandsBesideTheProgram) {
  struct Case {
    const char* name;
    const char* besideProgram;  // what stands beside the program: "", "file" or "folder"
    bool expectBeside;
  } const cases[] = {
      {"a writable folder without a settings file", "", false},
      {"a settings file beside the program", "file", true},
      {"a folder named like the settings file", "folder", false},
  };
  EXPECT_EQ(SettingsRuleOfThisPlatform(), SettingsRule::kUserFolderFirst);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir program;
    QTemporaryDir user;
    const QString beside = QDir(program.path()).filePath(QStringLiteral("SysCfg.ini"));
    if (QByteArray(c.besideProgram) == "file") {
      QFile file(beside);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    } else if (QByteArray(c.besideProgram) == "folder") {
      ASSERT_TRUE(QDir(program.path()).mkdir(QStringLiteral("SysCfg.ini")));
    }
    const QStringList before = EntriesOf(program.path());
    EXPECT_EQ(SettingsFilePath(SettingsRule::kUserFolderFirst, program.path(), user.path()),
              c.expectBeside ? beside : QDir(user.path()).filePath(QStringLiteral("SysCfg.ini")));
    EXPECT_EQ(EntriesOf(program.path()), before) << "the rule made a file beside the program";
  }
  // The program installed in a system folder: nothing beside it, nothing made there.
  EXPECT_EQ(SettingsFilePath(SettingsRule::kUserFolderFirst, QStringLiteral("/proc"),
                             QStringLiteral("/home/u/.config/ledcard")),
            QStringLiteral("/home/u/.config/ledcard/SysCfg.ini"));
}

TEST(SettingsLocation, OnLinuxACopyBesideTheProgramThatTheUserCannotReplaceIsPassedOver) {
  if (::geteuid() == 0) {
    GTEST_SKIP() << "root may write every file and folder whatever their modes";
  }
  struct Case {
    const char* name;
    QFile::Permissions file;
    QFile::Permissions folder;
  } const cases[] = {
      {"a read-only file", QFile::ReadOwner,
       QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner},
      {"a writable file in a read-only folder (the save replaces the file)",
       QFile::ReadOwner | QFile::WriteOwner, QFile::ReadOwner | QFile::ExeOwner},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir program;
    QTemporaryDir user;
    const QString beside = QDir(program.path()).filePath(QStringLiteral("SysCfg.ini"));
    QFile file(beside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(QFile::setPermissions(beside, c.file));
    ASSERT_TRUE(QFile::setPermissions(program.path(), c.folder));
    EXPECT_EQ(SettingsFilePath(SettingsRule::kUserFolderFirst, program.path(), user.path()),
              QDir(user.path()).filePath(QStringLiteral("SysCfg.ini")));
    QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
}
#endif

TEST(LocaleAbbreviation, TheUsersLocaleGivesItsThreeLetterName) {
  // The territory counts as well as the language: Chinese has five names here and English two. The
  // C locale belongs to no user language and gives an empty text.
  struct Case {
    QLocale locale;
    const char* abbreviation;
  } const cases[] = {
      {QLocale(QLocale::Chinese, QLocale::China), "CHS"},
      {QLocale(QLocale::Chinese, QLocale::Singapore), "ZHI"},
      {QLocale(QLocale::Chinese, QLocale::Taiwan), "CHT"},
      {QLocale(QLocale::Chinese, QLocale::HongKong), "ZHH"},
      {QLocale(QLocale::Chinese, QLocale::Macao), "ZHM"},
      {QLocale(QLocale::English, QLocale::UnitedStates), "ENU"},
      {QLocale(QLocale::English, QLocale::UnitedKingdom), "ENG"},
      {QLocale(QLocale::German, QLocale::Germany), "DEU"},
      {QLocale::c(), ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LocaleAbbreviationOf(c.locale), c.abbreviation) << c.locale.name().toStdString();
  }
}

}  // namespace
}  // namespace ledcard::app
