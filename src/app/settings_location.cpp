#include "app/settings_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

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
  return probe.open();
}

}  // namespace

QString SettingsFilePath(const QString& executableFolder, const QString& userConfigFolder) {
  if (!userConfigFolder.isEmpty() && IsInstalledCopy(executableFolder)) {
    return QDir(userConfigFolder).filePath(FileName());
  }
  const QString besideProgram = QDir(executableFolder).filePath(FileName());
  if (QFileInfo::exists(besideProgram)) return besideProgram;
  if (FolderTakesNewFiles(executableFolder)) return besideProgram;
  if (userConfigFolder.isEmpty()) return besideProgram;
  return QDir(userConfigFolder).filePath(FileName());
}

QString SettingsFilePathForThisProgram() {
  return SettingsFilePath(QCoreApplication::applicationDirPath(),
                          QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

}  // namespace ledcard::app
