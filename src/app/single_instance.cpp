#include "app/single_instance.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/single_instance_folder.h"
#endif

namespace ledcard::app {

#ifdef _WIN32

SingleInstanceGuard::SingleInstanceGuard(QString name, QString /*lockFolder*/)
    : location_(std::move(name)) {
  // FALSE leaves the mutex unowned: creating the guard does not yet claim the run.
  mutex_ = CreateMutexA(nullptr, FALSE, location_.toLocal8Bit().constData());
}

SingleInstanceGuard::~SingleInstanceGuard() {
  Release();
  if (mutex_ != nullptr) CloseHandle(static_cast<HANDLE>(mutex_));
}

bool SingleInstanceGuard::TryTake() {
  if (taken_) return true;
  if (mutex_ == nullptr) return taken_ = true;
  // An abandoned mutex (its owner died) is handed to us: the program runs.
  const DWORD result = WaitForSingleObject(static_cast<HANDLE>(mutex_), 0);
  // With a wait of zero, the result left out here is the timeout, which means that the mutex is
  // held elsewhere.
  taken_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED || result == WAIT_FAILED;
  return taken_;
}

void SingleInstanceGuard::Release() {
  if (taken_ && mutex_ != nullptr) ReleaseMutex(static_cast<HANDLE>(mutex_));
  taken_ = false;
}

#else

namespace {

// A lock file of this user alone: opened without following a link, and checked once open.
int OpenLockFile(const QString& location, QString& refusal) {
  const QByteArray path = QFile::encodeName(location);
  // O_CLOEXEC matters for the lock too: an flock belongs to the open file description, so a
  // started program that inherited the descriptor could keep the lock held after this one ends.
  const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    refusal = QStringLiteral("the lock %1 cannot be opened: %2")
                  .arg(location, QString::fromLocal8Bit(std::strerror(errno)));
    return -1;
  }
  struct stat st {};
  // The check asks the descriptor and not the path, so it describes the very file that will be
  // locked.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
    ::close(fd);
    refusal = QStringLiteral("the lock %1 is not a file of this user").arg(location);
    return -1;
  }
  return fd;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(QString name, QString lockFolder) {
  const QString lockName = name + QStringLiteral(".lock");
  LockFolderChoice choice;
  if (lockFolder.isEmpty()) {
    choice = ChoosePrivateLockFolder(LockFolderPlacesFromEnvironment());
  } else if (const QString refusal = PrivateFolderRefusal(lockFolder); refusal.isEmpty()) {
    choice.folder = lockFolder;
  } else {
    choice.refused << refusal;
  }

  if (choice.folder.isEmpty()) {
    location_ = lockName;
    unguardedReason_ = QStringLiteral("no folder of this user alone holds the lock (%1)")
                           .arg(choice.refused.join(QStringLiteral("; ")));
  } else {
    location_ = QDir(choice.folder).filePath(lockName);
    fd_ = OpenLockFile(location_, unguardedReason_);
  }
  if (!unguardedReason_.isEmpty()) {
    qWarning("ledcard: running without the one-copy guard: %s", qUtf8Printable(unguardedReason_));
  } else if (!choice.refused.isEmpty()) {
    qWarning("ledcard: the one-copy guard's lock is %s; passed over: %s", qUtf8Printable(location_),
             qUtf8Printable(choice.refused.join(QStringLiteral("; "))));
  }
}

SingleInstanceGuard::~SingleInstanceGuard() {
  // The lock file stays on disk. Were it deleted, a later copy could create and lock a new file
  // under the same name while another still held the old one.
  Release();
  if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceGuard::TryTake() {
  if (taken_) return true;
  if (fd_ < 0) return taken_ = true;
  int result;
  do {
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK; only a call interrupted by a signal
    // is repeated.
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return taken_ = true;
  // Only a hold by another process refuses the start; any other failure lets it run.
  if (errno == EWOULDBLOCK) return taken_ = false;
  unguardedReason_ = QStringLiteral("the lock %1 cannot be held: %2")
                         .arg(location_, QString::fromLocal8Bit(std::strerror(errno)));
  return taken_ = true;
}

void SingleInstanceGuard::Release() {
  // The descriptor stays open, so TryTake can take the lock again after a release.
  if (taken_ && fd_ >= 0) ::flock(fd_, LOCK_UN);
  taken_ = false;
}

#endif

}  // namespace ledcard::app
