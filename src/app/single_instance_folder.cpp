#include "app/single_instance_folder.h"

#ifndef _WIN32

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace ledcard::app {
namespace {

QString ErrnoText(int errorNumber) { return QString::fromLocal8Bit(std::strerror(errorNumber)); }

QString OctalMode(mode_t mode) {
  // The mask drops the file type and keeps the permission, set-id and sticky bits: 040755 becomes
  // "0755", 041777 becomes "01777".
  return QStringLiteral("0%1").arg(static_cast<uint>(mode & 07777), 3, 8, QLatin1Char('0'));
}

// Whoever may rename entries of the parent could swap the folder for one of their own.
QString ParentRefusal(const QString& folder) {
  const QString parent = QFileInfo(QDir::cleanPath(folder)).absolutePath();
  struct stat st {};
  if (::stat(QFile::encodeName(parent).constData(), &st) != 0) {
    return QStringLiteral("%1 lies in %2, which cannot be looked at: %3")
        .arg(folder, parent, ErrnoText(errno));
  }
  if (st.st_uid != ::geteuid() && st.st_uid != 0) {
    return QStringLiteral("%1 lies in %2, which belongs to user %3, who could replace it")
        .arg(folder, parent)
        .arg(st.st_uid);
  }
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (st.st_mode & S_ISVTX) == 0) {
    return QStringLiteral(
               "%1 lies in %2, where other users may replace it (mode %3 without "
               "the sticky bit)")
        .arg(folder, parent, OctalMode(st.st_mode));
  }
  return {};
}

// Makes the folder if it is not there yet; a folder of this user's own that is open to others
// (an earlier umask, a change by hand) is closed again. Links are never followed.
QString MakePrivateFolder(const QString& folder) {
  const QByteArray path = QFile::encodeName(folder);
  // EEXIST also comes back for a plain file or a link of that name; the check at the end sorts
  // those out.
  if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) {
    return QStringLiteral("%1 cannot be made: %2").arg(folder, ErrnoText(errno));
  }
  // Owner test and fchmod work on the opened folder, so swapping the name in between cannot
  // redirect them. A failed open is not reported here, as the final check alone decides.
  const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 07777) != 0700) {
      ::fchmod(fd, 0700);
    }
    ::close(fd);
  }
  // The mode is read afresh, so a fchmod that failed on a 0755 folder still ends in a refusal.
  return PrivateFolderRefusal(folder);
}

}  // namespace

QString PrivateFolderRefusal(const QString& folder) {
  struct stat st {};
  // lstat describes the entry itself; stat would follow a link, and the link test below could
  // never be true.
  if (::lstat(QFile::encodeName(folder).constData(), &st) != 0) {
    return QStringLiteral("%1 cannot be looked at: %2").arg(folder, ErrnoText(errno));
  }
  if (S_ISLNK(st.st_mode)) return QStringLiteral("%1 is a symbolic link").arg(folder);
  if (!S_ISDIR(st.st_mode)) return QStringLiteral("%1 is not a folder").arg(folder);
  if (st.st_uid != ::geteuid()) {
    return QStringLiteral("%1 belongs to user %2, not to this user (%3)")
        .arg(folder)
        .arg(st.st_uid)
        .arg(::geteuid());
  }
  if ((st.st_mode & 077) != 0) {
    return QStringLiteral("%1 is open to other users (mode %2); it must be 0700")
        .arg(folder, OctalMode(st.st_mode));
  }
  return ParentRefusal(folder);
}

LockFolderPlaces LockFolderPlacesFromEnvironment() {
  LockFolderPlaces places;
  places.runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
  places.tempFolder = QDir::tempPath();
  // A relative XDG path is to be ignored.
  places.cacheFolder = qEnvironmentVariable("XDG_CACHE_HOME");
  // An unset variable reads as empty, which is not absolute either, so it leads to ~/.cache as
  // well. Without an absolute HOME the place stays empty and is skipped.
  if (!QDir::isAbsolutePath(places.cacheFolder)) {
    const QString home = qEnvironmentVariable("HOME");
    places.cacheFolder = QDir::isAbsolutePath(home) ? home + QStringLiteral("/.cache") : QString();
  }
  return places;
}

LockFolderChoice ChoosePrivateLockFolder(const LockFolderPlaces& places) {
  LockFolderChoice choice;
  const auto take = [&choice](const QString& folder, const QString& refusal) {
    if (refusal.isEmpty()) {
      choice.folder = folder;
      return true;
    }
    choice.refused << refusal;
    return false;
  };

  const QString& runtime = places.runtimeFolder;
  if (!runtime.isEmpty()) {
    const QString refusal =
        QDir::isAbsolutePath(runtime)
            ? PrivateFolderRefusal(runtime)
            : QStringLiteral("XDG_RUNTIME_DIR %1 is not an absolute path").arg(runtime);
    if (take(runtime, refusal)) return choice;
  }
  if (!places.tempFolder.isEmpty()) {
    const QString folder =
        QDir(places.tempFolder).filePath(QStringLiteral("ledcard-%1").arg(::geteuid()));
    if (take(folder, MakePrivateFolder(folder))) return choice;
  }
  if (!places.cacheFolder.isEmpty()) {
    // MakePrivateFolder creates one level only, so the cache folder has to exist before it. If
    // mkpath fails, the mkdir that follows supplies the reason.
    QDir().mkpath(places.cacheFolder);
    const QString folder = QDir(places.cacheFolder).filePath(QStringLiteral("ledcard"));
    if (take(folder, MakePrivateFolder(folder))) return choice;
  }
  return choice;
}

}  // namespace ledcard::app

#endif
