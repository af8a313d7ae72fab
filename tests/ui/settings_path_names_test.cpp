// SysCfg.ini where Windows operators keep it: in folders named in Chinese and with spaces, in a
// profile folder named in Chinese, and at a path longer than the old limit of 260 characters.
// Saved and read back through the path the program holds (a QString), the file lands at that
// very name, nothing else appears beside it, and an error names the file as the operator sees
// it.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/settings_store.h"

namespace ledcard::app {
namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

struct FolderCase {
  const char* name;
  QString relative;  // below a temporary folder; '/' separated
  bool longerThanTheOldLimit;
};

std::vector<FolderCase> Folders() {
  const QString longPart = Utf8("长路径 ") + QString(90, QLatin1Char('x'));
  return {
      {"ChineseWithSpaces", Utf8("LED 工具 测试"), false},
      {"ChineseProfile", Utf8("张三/AppData/Local/ledcard"), false},
      {"LongerThan260", longPart + QLatin1Char('/') + longPart + QLatin1Char('/') + longPart, true},
  };
}

TEST(SettingsPathNames, TheFileIsSavedAtItsOwnNameAndReadBack) {
  for (const FolderCase& c : Folders()) {
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = QDir(base.path()).filePath(c.relative);
    const QString path = QDir(folder).filePath(QStringLiteral("SysCfg.ini"));
    if (c.longerThanTheOldLimit) {
      ASSERT_GT(QDir::toNativeSeparators(path).size(), 260);
    }

    ui::WindowSettings settings = LoadWindowSettings(path, QStringLiteral("10.1.2.3"));
    settings.LgType = 2;
    settings.DeviceType = "控制卡-甲";
    const Status saved = SaveWindowSettings(path, settings);
    ASSERT_TRUE(saved) << c.name << ": " << saved.error().message;

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.name << ": no file at its own name";
    EXPECT_TRUE(file.readAll().contains("LgType=2")) << c.name;
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("SysCfg.ini")})
        << c.name << ": a temporary file stayed";
    // A name decoded in another code page would stand beside the folder, not in it.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{c.relative.section(QLatin1Char('/'), 0, 0)})
        << c.name;
    EXPECT_EQ(LoadWindowSettings(path, QString()), settings) << c.name;
  }
}

TEST(SettingsPathNames, AnErrorNamesTheFileAsTheOperatorSeesIt) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const QString path = QDir(base.path()).filePath(Utf8("LED 工具 测试/SysCfg.ini"));
  // A folder stands where the file belongs: the save refuses it and names it.
  ASSERT_TRUE(QDir().mkpath(path));
  const Status saved = SaveWindowSettings(path, LoadWindowSettings(path, QString()));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().path, path.toStdString());
  EXPECT_TRUE(QString::fromStdString(saved.error().message).contains(path))
      << saved.error().message;
}

}  // namespace
}  // namespace ledcard::app
