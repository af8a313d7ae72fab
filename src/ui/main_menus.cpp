#include "ui/main_menus.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace ledcard::ui {

namespace {

// Latin-1 is enough for the ASCII object names; the captions hold Chinese text and must go through
// fromUtf8.
QString Name(const char* name) { return QString::fromLatin1(name); }

QAction* Item(QMenu* menu, const char* name, const char* caption) {
  QAction* action = menu->addAction(QString::fromUtf8(caption));
  action->setObjectName(Name(name));
  return action;
}

QAction* Separator(QMenu* menu, const char* name) {
  QAction* action = menu->addSeparator();
  action->setObjectName(Name(name));
  return action;
}

// The menu and its menuAction get the same name, so a search by name finds either type. `owner` is
// only the parent: the menu appears nowhere until the caller passes it to addMenu.
QMenu* Submenu(QWidget* owner, const char* name, const char* caption) {
  auto* menu = new QMenu(QString::fromUtf8(caption), owner);
  menu->setObjectName(Name(name));
  menu->menuAction()->setObjectName(Name(name));
  return menu;
}

}  // namespace

MainMenus BuildMainMenus(QMainWindow* owner) {
  MainMenus m;
  // Placed before it holds a menu: the bar measures its titles whenever its font changes, and
  // taking the window's font would measure the designed captions, loading a font for them
  // that a session in another language never shows.
  m.mainMenu = new QMenuBar();
  m.mainMenu->setObjectName(QStringLiteral("mainMenu"));
  owner->setMenuBar(m.mainMenu);

  m.menu_main_config = Submenu(m.mainMenu, "menu_main_config", "配置(&C)");
  m.menu_sub_search_device = Item(m.menu_main_config, "menu_sub_search_device", "搜索设备(&S)");
  m.menu_sub_search_device_assign_ip =
      Item(m.menu_main_config, "menu_sub_search_device_assign_ip", "指定IP地址搜索设备(&A)");
  m.N1 = Separator(m.menu_main_config, "N1");
  m.menu_sub_network = Item(m.menu_main_config, "menu_sub_network", "网卡选择(&N)");
  m.N4 = Separator(m.menu_main_config, "N4");
  m.menu_sub_clear_device_list =
      Item(m.menu_main_config, "menu_sub_clear_device_list", "清空设备列表(&L)");
  m.N5 = Separator(m.menu_main_config, "N5");
  m.menu_sub_save_parameters =
      Item(m.menu_main_config, "menu_sub_save_parameters", "保存参数到文件…(&P)");
  m.menu_sub_load_parameters =
      Item(m.menu_main_config, "menu_sub_load_parameters", "从文件载入参数…(&O)");
  m.N6 = Separator(m.menu_main_config, "N6");
  m.menu_sub_languge = Submenu(m.menu_main_config, "menu_sub_languge", "语言");
  m.menu_main_config->addMenu(m.menu_sub_languge);
  m.menu_sub_simplechn = Item(m.menu_sub_languge, "menu_sub_simplechn", "简体中文");
  m.menu_sub_traditionalchn = Item(m.menu_sub_languge, "menu_sub_traditionalchn", "繁体中文");
  m.menu_sub_english = Item(m.menu_sub_languge, "menu_sub_english", "英文");
  m.languageItems = new QActionGroup(m.menu_sub_languge);
  m.languageItems->setExclusive(true);
  for (QAction* item : {m.menu_sub_simplechn, m.menu_sub_traditionalchn, m.menu_sub_english}) {
    item->setCheckable(true);
    m.languageItems->addAction(item);
  }
  m.N10 = Separator(m.menu_main_config, "N10");
  m.menu_sub_exit = Item(m.menu_main_config, "menu_sub_exit", "退出(&E)");
  m.mainMenu->addMenu(m.menu_main_config);

  m.menu_main_help = Submenu(m.mainMenu, "menu_main_help", "帮助(&H)");
  m.menu_sub_network_log = Item(m.menu_main_help, "menu_sub_network_log", "网络日志…(&L)");
  m.N7 = Separator(m.menu_main_help, "N7");
  m.menu_sub_about = Item(m.menu_main_help, "menu_sub_about", "关于...(&A)");
  m.mainMenu->addMenu(m.menu_main_help);

  m.pMenuItem = new QMenu(owner);
  m.pMenuItem->setObjectName(QStringLiteral("pMenuItem"));
  m.pmiCopyRow = Item(m.pMenuItem, "pmiCopyRow", "复制行(&C)");
  m.pmiCopyMac = Item(m.pMenuItem, "pmiCopyMac", "复制MAC地址(&M)");
  m.pmiCopyIp = Item(m.pMenuItem, "pmiCopyIp", "复制IP地址(&I)");
  m.N8 = Separator(m.pMenuItem, "N8");
  m.pmiSModm = Item(m.pMenuItem, "pmiSModm", "搜索设备(&S)");
  m.N2 = Separator(m.pMenuItem, "N2");
  m.pmiClearList = Item(m.pMenuItem, "pmiClearList", "清空设备列表(&L)");
  m.N3 = Separator(m.pMenuItem, "N3");
  m.pmiExit = Item(m.pMenuItem, "pmiExit", "退出(&E)");
  return m;
}

}  // namespace ledcard::ui
