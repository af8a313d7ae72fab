#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>
#include <utility>

#include "i18n/core/language_tables.h"

namespace ledcard::ui {

namespace {

QTranslator*& Installed() {
  static QTranslator* translator = nullptr;
  return translator;
}

}  // namespace

QStringList QtTranslationFolders() {
  return {QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool UseQtTranslations(int language) {
  if (QTranslator* previous = std::exchange(Installed(), nullptr)) {
    QCoreApplication::removeTranslator(previous);
    delete previous;
  }
  QString file;
  switch (language) {
    case i18n::SimplifiedChinese:
      file = QStringLiteral("qtbase_zh_CN");
      break;
    case i18n::TraditionalChinese:
      file = QStringLiteral("qtbase_zh_TW");
      break;
    default:
      return true;
  }
  auto* translator = new QTranslator(QCoreApplication::instance());
  for (const QString& folder : QtTranslationFolders()) {
    if (translator->load(file, folder)) {
      QCoreApplication::installTranslator(translator);
      Installed() = translator;
      return true;
    }
  }
  delete translator;
  return false;
}

}  // namespace ledcard::ui
