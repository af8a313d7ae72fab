#pragma once
// Qt's own words in the language in force: the buttons of message boxes, the file dialog Qt
// draws where the platform has none of its own, the edits' context menus. They are Qt's
// translations of its base module, qtbase_zh_CN and qtbase_zh_TW: on Linux those of the
// system (Debian's qt6-translations-l10n), on Windows the ones in the folder "translations"
// beside the program, where the Windows zip puts them.
#include <QStringList>

namespace ledcard::ui {

// The folders searched, in order: the program's own "translations", then Qt's.
QStringList QtTranslationFolders();

// Installs the translation of `language` (0, 1, 2) in place of the one before; English needs
// none. False when a Chinese language's file was found in none of the folders (Qt then speaks
// English).
bool UseQtTranslations(int language);

}  // namespace ledcard::ui
