#include "app/single_instance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace ledcard::app {

#ifdef _WIN32

SingleInstanceGuard::SingleInstanceGuard(QString name, QString /*lockFolder*/)
    : location_(std::move(name)) {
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
  taken_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED || result == WAIT_FAILED;
  return taken_;
}

void SingleInstanceGuard::Release() {
  if (taken_ && mutex_ != nullptr) ReleaseMutex(static_cast<HANDLE>(mutex_));
  taken_ = false;
}

#else

namespace {

QString LockFolder(const QString& requested) {
  if (!requested.isEmpty()) return requested;
  QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  if (folder.isEmpty()) folder = QDir::tempPath();
  return folder;
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(QString name, QString lockFolder)
    : location_(QDir(LockFolder(lockFolder)).filePath(name + QStringLiteral(".lock"))) {
  const QByteArray path = QFile::encodeName(location_);
  // Opening an existing file without O_CREAT first: a lock file another user left in a
  // shared folder may not be opened with O_CREAT where protected_regular is set.
  fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && errno == ENOENT)
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd_ < 0) fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

SingleInstanceGuard::~SingleInstanceGuard() {
  Release();
  if (fd_ >= 0) ::close(fd_);
}

bool SingleInstanceGuard::TryTake() {
  if (taken_) return true;
  if (fd_ < 0) return taken_ = true;
  int result;
  do {
    result = ::flock(fd_, LOCK_EX | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  if (result == 0) return taken_ = true;
  // Only a hold by another process refuses the start; any other failure lets it run.
  taken_ = errno != EWOULDBLOCK;
  return taken_;
}

void SingleInstanceGuard::Release() {
  if (taken_ && fd_ >= 0) ::flock(fd_, LOCK_UN);
  taken_ = false;
}

#endif

}  // namespace ledcard::app
