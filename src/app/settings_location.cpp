#include "app/settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "app/core/settings_file.h"
#include "app/installed_copy.h"

namespace ledcard::app {

namespace {

QString FileName() {
  return QString::fromUtf8(kSettingsFileName.data(),
                           static_cast<qsizetype>(kSettingsFileName.size()));
}

// Tried rather than read from the permission bits: the administrator passes those, and a
// read-only mount refuses even him.
bool FolderTakesNewFiles(const QString& folder) {
  if (!QFileInfo(folder).isDir()) return false;
  QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".ledcard-probe-XXXXXX")));
  // Opening creates the file; the probe's destructor removes it again on return.
  return probe.open();
}

// Asked of the system without making a file: the save replaces the file through a new one
// beside it, so its folder must take new files too. access() answers for this user, and says no
// on a read-only mount whoever asks.
bool UserCanReplace(const QString& file) {
#ifdef _WIN32
  return QFileInfo(file).isWritable() && FolderTakesNewFiles(QFileInfo(file).absolutePath());
#else
  const QByteArray path = QFile::encodeName(file);
  const QByteArray folder = QFile::encodeName(QFileInfo(file).absolutePath());
  return ::access(path.constData(), R_OK | W_OK) == 0 &&
         ::access(folder.constData(), W_OK | X_OK) == 0;
#endif
}

}  // namespace

SettingsRule SettingsRuleOfThisPlatform() {
#ifdef _WIN32
  return SettingsRule::kBesideTheProgramFirst;
#else
  return SettingsRule::kUserFolderFirst;
#endif
}

QString SettingsFilePath(SettingsRule rule, const QString& executableFolder,
                         const QString& userConfigFolder) {
  if (!userConfigFolder.isEmpty() && IsInstalledCopy(executableFolder)) {
    return QDir(userConfigFolder).filePath(FileName());
  }
  const QString besideProgram = QDir(executableFolder).filePath(FileName());
  const QString inUserFolder =
      userConfigFolder.isEmpty() ? QString() : QDir(userConfigFolder).filePath(FileName());
  switch (rule) {
    case SettingsRule::kBesideTheProgramFirst:
      if (QFileInfo::exists(besideProgram)) return besideProgram;
      if (FolderTakesNewFiles(executableFolder)) return besideProgram;
      return inUserFolder.isEmpty() ? besideProgram : inUserFolder;
    case SettingsRule::kUserFolderFirst:
      if (QFileInfo(besideProgram).isFile() && UserCanReplace(besideProgram)) return besideProgram;
      // Qt names a user folder on these systems even without $HOME (under the root folder).
      return inUserFolder;
  }
  return inUserFolder;
}

QString SettingsFilePathForThisProgram() {
  return SettingsFilePath(SettingsRuleOfThisPlatform(), QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

}  // namespace ledcard::app
