#pragma once
// The main menu and the device list's pop-up menu. Every item's object name is its design
// name; the language step captions the main menu's items by those names.
class QAction;
class QActionGroup;
class QMenu;
class QMenuBar;
class QMainWindow;

namespace ledcard::ui {

struct MainMenus {
  QMenuBar* mainMenu = nullptr;

  QMenu* menu_main_config = nullptr;
  QAction* menu_sub_search_device = nullptr;
  QAction* menu_sub_search_device_assign_ip = nullptr;
  QAction* N1 = nullptr;
  QAction* menu_sub_network = nullptr;
  QAction* N4 = nullptr;
  QAction* menu_sub_clear_device_list = nullptr;
  QAction* N5 = nullptr;
  QAction* menu_sub_save_parameters = nullptr;
  QAction* menu_sub_load_parameters = nullptr;
  QAction* N6 = nullptr;
  QMenu* menu_sub_languge = nullptr;
  QAction* menu_sub_simplechn = nullptr;
  QAction* menu_sub_traditionalchn = nullptr;
  QAction* menu_sub_english = nullptr;
  QActionGroup* languageItems = nullptr;  // one tick among the three
  QAction* N10 = nullptr;
  QAction* menu_sub_exit = nullptr;

  QMenu* menu_main_help = nullptr;
  QAction* menu_sub_network_log = nullptr;
  QAction* N7 = nullptr;
  QAction* menu_sub_about = nullptr;

  QMenu* pMenuItem = nullptr;
  // The chosen rows to the clipboard: whole (also Ctrl+C in the list), their MACs, their IPs.
  QAction* pmiCopyRow = nullptr;
  QAction* pmiCopyMac = nullptr;
  QAction* pmiCopyIp = nullptr;
  QAction* N8 = nullptr;
  QAction* pmiSModm = nullptr;
  QAction* N2 = nullptr;
  QAction* pmiClearList = nullptr;
  QAction* N3 = nullptr;
  QAction* pmiExit = nullptr;
};

// The menu bar becomes `owner`'s; `owner` also holds the pop-up menu.
MainMenus BuildMainMenus(QMainWindow* owner);

}  // namespace ledcard::ui
