// A copy the Windows installer put in place keeps SysCfg.ini in the user's folder, even when
// its own folder takes files and already holds one; a copy unpacked from the zip keeps it
// beside the program.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/installed_copy.h"
#include "app/settings_location.h"

namespace ledcard::app {
namespace {

void Touch(const QString& path) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

TEST(InstalledCopy, KeepsItsSettingsInTheUsersFolder) {
  QTemporaryDir program;
  QTemporaryDir user;
  ASSERT_TRUE(program.isValid() && user.isValid());
  const QString beside = QDir(program.path()).filePath(QStringLiteral("SysCfg.ini"));
  const QString inUserFolder = QDir(user.path()).filePath(QStringLiteral("SysCfg.ini"));
  Touch(beside);  // left there by a run as administrator, say
  EXPECT_FALSE(IsInstalledCopy(program.path()));
  EXPECT_EQ(SettingsFilePath(SettingsRule::kBesideTheProgramFirst, program.path(), user.path()),
            beside)
      << "an unpacked copy";

  Touch(QDir(program.path()).filePath(QLatin1String(kInstalledCopyNote)));
  EXPECT_TRUE(IsInstalledCopy(program.path()));
  EXPECT_EQ(SettingsFilePath(SettingsRule::kBesideTheProgramFirst, program.path(), user.path()),
            inUserFolder);
  // With no user folder to go to, the program's own folder is all there is.
  EXPECT_EQ(SettingsFilePath(SettingsRule::kBesideTheProgramFirst, program.path(), QString()),
            beside);
}

}  // namespace
}  // namespace ledcard::app
