// Where the one-copy guard keeps its lock on Linux: in a folder of the user alone, so that no
// other user can hold or plant it; a place that is not private is passed over, never used.
#ifdef __linux__
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "app/single_instance.h"
#include "app/single_instance_folder.h"

namespace ledcard::app {
namespace {

// The expected refusal texts spell this number out, so they have to change together with it.
constexpr uid_t kOtherUser = 65534;  // nobody

// lstat looks at the entry itself and not at what a link leads to. The mask 07777 keeps the sticky
// and set-id bits, so a folder set to 01777 reads back as 01777. If lstat fails, the failure is
// recorded and the result is 0.
mode_t ModeOf(const QString& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
  return st.st_mode & 07777;
}

// chmod sets the mode exactly, whereas a mode given at creation is cut by the umask. A failed
// assertion ends only this helper, not the test that calls it.
void SetMode(const QString& path, mode_t mode) {
  ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// Changes the entry itself, even when it is a link. It fails for a user without the right to give
// files away, which is why the tests that need it are skipped unless they run as root.
bool GiveToAnotherUser(const QString& path) {
  return ::lchown(QFile::encodeName(path).constData(), kOtherUser, kOtherUser) == 0;
}

// Repeats the naming rule of the code under test; for root the name is ledcard-0.
QString OwnTempFolderIn(const QString& temp) {
  return QDir(temp).filePath(QStringLiteral("ledcard-%1").arg(::geteuid()));
}

// Three places of a test's own: a runtime folder, a temporary folder and a cache folder.
class LockPlaces : public ::testing::Test {
 protected:
  // The order is that of preference: the runtime folder itself, then a folder made inside the
  // temporary one, then a folder made inside the cache one.
  LockFolderPlaces Places() const { return {runtime_.path(), temp_.path(), cache_.path()}; }
  QString TempCandidate() const { return OwnTempFolderIn(temp_.path()); }
  QString CacheCandidate() const { return QDir(cache_.path()).filePath(QStringLiteral("ledcard")); }

  // QTemporaryDir makes its folders with mode 0700, so the places start out private and a test
  // spoils just the one it is about.
  QTemporaryDir runtime_;
  QTemporaryDir temp_;
  QTemporaryDir cache_;
  // Holds the runtime folders and link targets that tests build, apart from the three places
  // offered to the choice.
  QTemporaryDir scratch_;
};

TEST_F(LockPlaces, TheRuntimeFolderServesWhenItIsTheUsersAlone) {
  const LockFolderChoice choice = ChoosePrivateLockFolder(Places());
  EXPECT_EQ(choice.folder, runtime_.path());
  EXPECT_TRUE(choice.refused.isEmpty()) << choice.refused.join(u'\n').toStdString();
  EXPECT_FALSE(QFileInfo::exists(TempCandidate())) << "nothing is made elsewhere";
}

TEST_F(LockPlaces, WithoutARuntimeFolderAFolderOfTheUsersOwnIsMadeInTheTemporaryFolder) {
  LockFolderPlaces places = Places();
  // An empty place is skipped without a reason, so refused stays empty below.
  places.runtimeFolder.clear();
  // A shared temporary folder as /tmp is: everyone may write, the sticky bit keeps entries to
  // their owners.
  SetMode(temp_.path(), 01777);
  const LockFolderChoice choice = ChoosePrivateLockFolder(places);
  EXPECT_EQ(choice.folder, TempCandidate());
  EXPECT_EQ(ModeOf(choice.folder), 0700u);
  EXPECT_TRUE(choice.refused.isEmpty()) << choice.refused.join(u'\n').toStdString();
}

TEST_F(LockPlaces, AFolderOfTheUsersOwnThatWasOpenedIsClosedAgain) {
  LockFolderPlaces places = Places();
  places.runtimeFolder.clear();
  ASSERT_TRUE(QDir().mkdir(TempCandidate()));
  // A folder inside the temporary one that already belongs to the user is repaired from 0755 to
  // 0700. The runtime folder is treated differently: at 0755 it is refused, as the OpenToOthers
  // case shows.
  SetMode(TempCandidate(), 0755);
  EXPECT_EQ(ChoosePrivateLockFolder(places).folder, TempCandidate());
  EXPECT_EQ(ModeOf(TempCandidate()), 0700u);
}

// A runtime folder that is not the user's alone is passed over for the next place.
struct RuntimeCase {
  const char* name;
  std::function<QString(const QString& scratch)> make;  // gives XDG_RUNTIME_DIR
  // Only a part of the refusal text, which also names the folder.
  const char* reason;
  bool needsRoot = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RuntimeCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RuntimeCase& c, std::ostream* out) { *out << c.name; }

class RefusedRuntimeFolder : public LockPlaces,
                             public ::testing::WithParamInterface<RuntimeCase> {};

TEST_P(RefusedRuntimeFolder, IsPassedOverWithItsReason) {
  const RuntimeCase& c = GetParam();
  if (c.needsRoot && ::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  LockFolderPlaces places = Places();
  // Built here and not in the case list, because scratch_ exists only while a test runs.
  places.runtimeFolder = c.make(scratch_.path());
  const LockFolderChoice choice = ChoosePrivateLockFolder(places);
  EXPECT_EQ(choice.folder, TempCandidate());
  // A single refusal means that the temporary place was accepted straight after the runtime folder
  // failed.
  ASSERT_EQ(choice.refused.size(), 1);
  EXPECT_TRUE(choice.refused[0].contains(QString::fromUtf8(c.reason)))
      << choice.refused[0].toStdString();
  EXPECT_TRUE(choice.refused[0].contains(places.runtimeFolder)) << "the reason names the folder";
}

INSTANTIATE_TEST_SUITE_P(
    Folders, RefusedRuntimeFolder,
    ::testing::Values(
        RuntimeCase{"OpenToOthers",
                    [](const QString& scratch) {
                      const QString folder = QDir(scratch).filePath(QStringLiteral("run"));
                      QDir().mkdir(folder);
                      // Set explicitly, because the expected reason quotes 0755 and mkdir under a
                      // umask of 077 would give 0700.
                      SetMode(folder, 0755);
                      return folder;
                    },
                    "is open to other users (mode 0755); it must be 0700"},
        RuntimeCase{"ALink",
                    [](const QString& scratch) {
                      const QString folder = QDir(scratch).filePath(QStringLiteral("real"));
                      QDir().mkdir(folder);
                      // The target is private, so being a link is the only ground for refusal.
                      SetMode(folder, 0700);
                      const QString link = QDir(scratch).filePath(QStringLiteral("run"));
                      QFile::link(folder, link);
                      return link;
                    },
                    "is a symbolic link"},
        RuntimeCase{"AFile",
                    [](const QString& scratch) {
                      const QString file = QDir(scratch).filePath(QStringLiteral("run"));
                      // The unnamed QFile is destroyed at the end of the statement, which closes
                      // it and leaves an empty file behind.
                      QFile(file).open(QIODevice::WriteOnly);
                      return file;
                    },
                    "is not a folder"},
        RuntimeCase{"Missing",
                    [](const QString& scratch) {
                      return QDir(scratch).filePath(QStringLiteral("missing"));
                    },
                    "cannot be looked at"},
        RuntimeCase{"Relative", [](const QString&) { return QStringLiteral("run/user"); },
                    "is not an absolute path"},
        RuntimeCase{"AnotherUsers",
                    [](const QString& scratch) {
                      const QString folder = QDir(scratch).filePath(QStringLiteral("run"));
                      QDir().mkdir(folder);
                      SetMode(folder, 0700);
                      GiveToAnotherUser(folder);
                      return folder;
                    },
                    "belongs to user 65534, not to this user", true},
        RuntimeCase{"InAFolderOthersMayWrite",
                    [](const QString& scratch) {
                      // The parent is the ground for refusal: without the sticky bit, whoever may
                      // write into it can rename or remove "run", though "run" itself is 0700. A
                      // parent with 01777 is accepted, as the test of the temporary folder shows.
                      SetMode(scratch, 0777);
                      const QString folder = QDir(scratch).filePath(QStringLiteral("run"));
                      QDir().mkdir(folder);
                      SetMode(folder, 0700);
                      return folder;
                    },
                    "where other users may replace it (mode 0777 without the sticky bit)"}),
    [](const ::testing::TestParamInfo<RuntimeCase>& info) { return info.param.name; });

TEST_F(LockPlaces, AFolderAnotherUserPutInTheTemporaryFolderIsNeverUsed) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  LockFolderPlaces places = Places();
  places.runtimeFolder.clear();
  ASSERT_TRUE(QDir().mkdir(TempCandidate()));
  // The folder now breaks two rules, its owner and its mode, and the reason expected is the owner.
  // Being writable for this user does not make it acceptable.
  SetMode(TempCandidate(), 0777);
  ASSERT_TRUE(GiveToAnotherUser(TempCandidate()));

  const LockFolderChoice choice = ChoosePrivateLockFolder(places);
  EXPECT_EQ(choice.folder, CacheCandidate());
  EXPECT_EQ(ModeOf(CacheCandidate()), 0700u);
  ASSERT_EQ(choice.refused.size(), 1);
  EXPECT_TRUE(choice.refused[0].contains(QStringLiteral("belongs to user 65534")));
  EXPECT_EQ(ModeOf(TempCandidate()), 0777u) << "someone else's folder is not touched";
}

TEST_F(LockPlaces, ALinkPutInPlaceOfTheFolderIsNotFollowed) {
  LockFolderPlaces places = Places();
  places.runtimeFolder.clear();
  const QString target = QDir(scratch_.path()).filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkdir(target));
  // Not 0700, so that a mode change made through the link would show in the check below.
  SetMode(target, 0755);
  ASSERT_TRUE(QFile::link(target, TempCandidate()));

  const LockFolderChoice choice = ChoosePrivateLockFolder(places);
  EXPECT_EQ(choice.folder, CacheCandidate());
  EXPECT_EQ(ModeOf(target), 0755u) << "the link's target is not changed";
  ASSERT_EQ(choice.refused.size(), 1);
  EXPECT_TRUE(choice.refused[0].contains(QStringLiteral("is a symbolic link")));
}

TEST(PrivateLockFolder, WithNoPrivatePlaceTheChoiceIsEmptyAndSaysWhy) {
  // The relative path is refused with a reason and the two empty places are skipped without one,
  // hence the single entry.
  const LockFolderPlaces places{QStringLiteral("run/user"), QString(), QString()};
  const LockFolderChoice choice = ChoosePrivateLockFolder(places);
  EXPECT_TRUE(choice.folder.isEmpty());
  ASSERT_EQ(choice.refused.size(), 1);
  EXPECT_TRUE(choice.refused[0].contains(QStringLiteral("not an absolute path")));
}

// A folder handed to the constructor has to be private too. Here neither guard has a lock to
// compete for, so both TryTake calls succeed; the reason can be read before the first attempt.
TEST(SingleInstanceGuard, AFolderOpenToOthersLeavesTheProgramUnguardedRatherThanBlocked) {
  QTemporaryDir folder;
  SetMode(folder.path(), 0777);
  SingleInstanceGuard first(QStringLiteral("Mirovane"), folder.path());
  SingleInstanceGuard second(QStringLiteral("Mirovane"), folder.path());
  EXPECT_TRUE(first.unguardedReason().contains(folder.path()))
      << first.unguardedReason().toStdString();
  EXPECT_TRUE(first.TryTake());
  EXPECT_TRUE(second.TryTake());
  EXPECT_TRUE(QDir(folder.path()).isEmpty()) << "no lock file is left where others may reach";
}

// The environment of a run: the variables the folder choice reads, set to folders of the
// test's own and put back afterwards.
class GuardEnvironment : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first change. temp_ and home_ are members, so they were already made under
    // the original TMPDIR.
    for (const char* name : kVariables) saved_.push_back(Saved{name, Get(name)});
    // With both XDG variables unset, the choice falls to TMPDIR first and then to .cache below
    // HOME.
    qunsetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_CACHE_HOME");
    qputenv("TMPDIR", QFile::encodeName(temp_.path()));
    qputenv("HOME", QFile::encodeName(home_.path()));
  }
  void TearDown() override {
    for (const Saved& s : saved_) {
      if (s.value) {
        qputenv(s.name, *s.value);
      } else {
        qunsetenv(s.name);
      }
    }
  }
  // qgetenv gives an empty array both for an empty variable and for one that is not set. Asking
  // first keeps them apart, so that TearDown can restore the one and remove the other.
  static std::optional<QByteArray> Get(const char* name) {
    if (!qEnvironmentVariableIsSet(name)) return std::nullopt;
    return qgetenv(name);
  }

  // A variable changed by SetUp or by a test has to stand here, or the change would leak into
  // later tests.
  static constexpr const char* kVariables[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "TMPDIR",
                                               "HOME"};
  struct Saved {
    const char* name;
    std::optional<QByteArray> value;
  };
  std::vector<Saved> saved_;
  QTemporaryDir temp_;
  QTemporaryDir home_;
};

TEST_F(GuardEnvironment, WithoutXdgRuntimeDirTheLockIsTheUsersOwnInTheTemporaryFolder) {
  SingleInstanceGuard first;
  SingleInstanceGuard second;
  const QString folder = OwnTempFolderIn(temp_.path());
  EXPECT_EQ(first.location(), QDir(folder).filePath(QStringLiteral("Mirovane.lock")));
  EXPECT_TRUE(first.unguardedReason().isEmpty()) << first.unguardedReason().toStdString();
  EXPECT_EQ(ModeOf(folder), 0700u);
  // Read before any TryTake, so the lock file exists as soon as the guard is constructed.
  EXPECT_EQ(ModeOf(first.location()), 0600u);
  EXPECT_TRUE(first.TryTake());
  EXPECT_FALSE(second.TryTake());
}

TEST_F(GuardEnvironment, XdgRuntimeDirHoldsTheLockWhenItIsPrivate) {
  // Made under the TMPDIR that SetUp chose, hence inside temp_. It is declared before the guard so
  // that the folder outlives it.
  QTemporaryDir runtime;
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
  SingleInstanceGuard guard;
  EXPECT_EQ(guard.location(), QDir(runtime.path()).filePath(QStringLiteral("Mirovane.lock")));
  EXPECT_TRUE(guard.TryTake());
}

// The fault this guards against: another user who makes the folder first no longer keeps
// this user from starting, and this user still gets one copy at a time.
TEST_F(GuardEnvironment, AnotherUsersFolderInTheTemporaryFolderDoesNotBlockTheStart) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can give a folder away";
  const QString squatted = OwnTempFolderIn(temp_.path());
  ASSERT_TRUE(QDir().mkdir(squatted));
  SetMode(squatted, 0777);
  ASSERT_TRUE(GiveToAnotherUser(squatted));

  SingleInstanceGuard first;
  SingleInstanceGuard second;
  // The fresh home folder has no .cache yet, so both levels, .cache and ledcard, have to be made
  // on the way.
  EXPECT_EQ(first.location(),
            QDir(home_.path()).filePath(QStringLiteral(".cache/ledcard/Mirovane.lock")));
  EXPECT_TRUE(first.TryTake());
  EXPECT_FALSE(second.TryTake()) << "still one copy at a time";
  EXPECT_TRUE(QDir(squatted).isEmpty());
}

}  // namespace
}  // namespace ledcard::app
#endif
