#include "app/installed_copy.h"

#include <QDir>
#include <QFileInfo>

namespace ledcard::app {

bool IsInstalledCopy(const QString& executableFolder) {
  return QFileInfo(QDir(executableFolder).filePath(QLatin1String(kInstalledCopyNote))).isFile();
}

}  // namespace ledcard::app
