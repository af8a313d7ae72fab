#pragma once
// Writing a language into the main window: captions, list rows, menu items, choice boxes,
// columns, the title, the server and configuration choices, the DNS check box.
#include <QStringList>

class QComboBox;

namespace ledcard::i18n {
class LanguageState;
}

namespace ledcard::ui {

class DeviceListModel;
class TForm1;

// Makes `language` current (a new table in its slot, its menu item ticked) and writes every
// text of the window from that table.
void ApplyLanguage(TForm1& form, int language);

// The captions of a device list's columns, from group 8 of the current table.
void SetColumnCaptions(DeviceListModel& list, const i18n::LanguageState& languages);

}  // namespace ledcard::ui
