// Applying a language to the main window: every caption, row, menu item, column and choice
// box from the table of the language, and the choice of the language at start-up.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "i18n/core/language_tables.h"
#include "i18n/core/own_texts.h"
#include "ui/caption_column.h"
#include "ui/caption_panel.h"
#include "ui/device_list_model.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// The tables hold UTF-8 text, which fromStdString decodes; comparing through this helper keeps
// Chinese texts intact.
QString TableText(const i18n::TLanguage& table, int group, int position) {
  return QString::fromStdString(table.TextAt(group, position));
}

// A window started in the language: English by the stored choice, Chinese by the locale.
TForm1& StartIn(FormHarness& harness, int language) {
  // Indexed by the language number: 0 simplified Chinese, 1 traditional Chinese, 2 English. Any
  // other number would read past the end.
  const char* const locales[] = {"CHS", "CHT", "ENU"};
  harness.locale = locales[language];
  // Storing 0 leaves the decision to the locale, so CHS leads to 0 and CHT to 1. Only a stored 2
  // forces a language by itself.
  harness.WriteSettings(language == 2 ? "[LgType]\nLgType=2\n" : "[LgType]\nLgType=0\n");
  TForm1& form = harness.Start();
  EXPECT_EQ(form.languages().LgType(), language);
  return form;
}

void ExpectWindowInLanguage(TForm1& form, int language) {
  const std::unique_ptr<i18n::TLanguage> table = i18n::MakeLanguageTable(language);
  const ParameterPanel& p = form.panel();
  const DevicePane& d = form.devices();
  const MainMenus& m = form.menus();
  SCOPED_TRACE("language " + std::to_string(language));

  EXPECT_EQ(form.windowTitle(), QString::fromStdString(table->FindText(11, "softwear_title")) +
                                    QStringLiteral(" V3.70"));

  CaptionPanel* const panels[] = {p.pnSizeSet,      p.pnCommInterface,   p.pnIPInfo,
                                  d.pnInternalCode, d.pnSoftwearVersion, d.pnMacAddr,
                                  p.pnServerCfg,    p.pnDnsServer,       p.pnServerPort};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(panels[i]->caption(), QStringLiteral("      ") + TableText(*table, 0, i))
        << panels[i]->objectName().toStdString();
  }
  EXPECT_TRUE(p.pnServerPort->caption().startsWith(QString(12, u' ')));
  EXPECT_FALSE(p.pnServerPort->caption().startsWith(QString(13, u' ')));

  EXPECT_EQ(d.btSModm->text(), QStringLiteral("  ") + TableText(*table, 2, 0));
  EXPECT_EQ(d.btSend->text(), QStringLiteral("  ") + TableText(*table, 2, 1));
  EXPECT_EQ(d.btRefresh->text(), QStringLiteral("  ") + TableText(*table, 2, 2));

  const struct {
    CaptionColumn* column;
    int group;
    int rows;
  } lists[] = {{p.lvSizeSet, 3, 12}, {p.lvCommInterface, 4, 5}, {p.lvIPInfo, 5, 3}};
  for (const auto& list : lists) {
    ASSERT_EQ(list.column->rowCount(), list.rows);
    for (int row = 0; row < list.rows; ++row) {
      EXPECT_EQ(list.column->rowText(row), TableText(*table, list.group, row));
    }
  }

  for (QAction* item :
       {m.menu_main_config->menuAction(), m.menu_sub_search_device,
        m.menu_sub_search_device_assign_ip, m.menu_sub_network, m.menu_sub_clear_device_list,
        m.menu_sub_languge->menuAction(), m.menu_sub_simplechn, m.menu_sub_traditionalchn,
        m.menu_sub_english, m.menu_sub_exit, m.menu_main_help->menuAction(), m.menu_sub_about}) {
    const std::string name = item->objectName().toStdString();
    EXPECT_EQ(item->text(), QString::fromStdString(table->MenuText(name))) << name;
    EXPECT_FALSE(item->text().isEmpty());
  }
  // The program's own items, which the tables do not hold, take its own texts.
  for (QAction* item :
       {m.menu_sub_save_parameters, m.menu_sub_load_parameters, m.menu_sub_network_log}) {
    const std::string name = item->objectName().toStdString();
    EXPECT_EQ(item->text(), QString::fromStdString(i18n::OwnText(language, name))) << name;
    EXPECT_FALSE(item->text().isEmpty());
  }
  EXPECT_EQ(m.pmiSModm->text(), QString::fromStdString(table->MenuText("menu_sub_search_device")));
  EXPECT_EQ(m.pmiClearList->text(),
            QString::fromStdString(table->MenuText("menu_sub_clear_device_list")));
  EXPECT_EQ(m.pmiExit->text(), QString::fromStdString(table->MenuText("menu_sub_exit")));
  for (QAction* separator : {m.N1, m.N4, m.N5, m.N6, m.N10, m.N7, m.N2, m.N3}) {
    EXPECT_TRUE(separator->isSeparator());
    EXPECT_TRUE(separator->text().isEmpty()) << separator->objectName().toStdString();
  }

  // Choice boxes: entry counts, the texts by position range, nothing selected.
  const struct {
    QComboBox* box;
    int count;
  } counts[] = {{p.cmdPClor, 3},        {p.cmdScan, 95},   {p.cmdDLamp, 8},    {p.cmdNLamp, 8},
                {p.cmdOE, 2},           {p.cmdDataBit, 2}, {p.cmdSContent, 2}, {p.cmdCF, 3},
                {p.cmdRowOrder, 4},     {p.cmdComm, 3},    {p.cmdRate, 3},     {p.cmdTrans, 4},
                {p.cmdEmptyDisplay, 2}, {p.cmdBaud, 5},    {p.cmd485Addr, 99}};
  for (const auto& c : counts) {
    EXPECT_EQ(c.box->count(), c.count) << c.box->objectName().toStdString();
    // The two lists of numbers are not touched by a language.
    if (c.box == p.cmdBaud || c.box == p.cmd485Addr) continue;
    EXPECT_EQ(c.box->currentIndex(), -1) << c.box->objectName().toStdString();
  }
  EXPECT_EQ(p.cmdPClor->itemText(2), TableText(*table, 12, 2));
  EXPECT_EQ(p.cmdScan->itemText(48), TableText(*table, 12, 3) + QStringLiteral(" (A)"));
  EXPECT_EQ(p.cmdScan->itemText(0), QStringLiteral("1/16 (A)"));
  EXPECT_EQ(p.cmdDLamp->itemText(0), TableText(*table, 12, 4));
  for (int level = 1; level <= 6; ++level) {
    EXPECT_EQ(p.cmdNLamp->itemText(level), QString::number(level));
  }
  EXPECT_EQ(p.cmdDLamp->itemText(7), TableText(*table, 12, 5));
  EXPECT_EQ(p.cmdSContent->itemText(1), TableText(*table, 12, 7));
  EXPECT_EQ(p.cmdCF->itemText(2), TableText(*table, 12, 10));
  EXPECT_EQ(p.cmdRowOrder->itemText(2), TableText(*table, 12, 13));
  EXPECT_EQ(p.cmdRowOrder->itemText(3), TableText(*table, 12, 26));
  EXPECT_EQ(p.cmdComm->itemText(0), TableText(*table, 12, 14));
  EXPECT_EQ(p.cmdRate->itemText(2), TableText(*table, 12, 19));
  EXPECT_EQ(p.cmdTrans->itemText(3), TableText(*table, 12, 23));
  EXPECT_EQ(p.cmdEmptyDisplay->itemText(1), TableText(*table, 12, 25));
  EXPECT_EQ(form.ScanModeList().size(), 95u);

  EXPECT_EQ(d.model->headerCaptions(),
            (QStringList{TableText(*table, 8, 0), TableText(*table, 8, 1), TableText(*table, 8, 2),
                         TableText(*table, 8, 3)}));
  EXPECT_EQ(p.rBtnServerIP->text(), QString::fromStdString(table->FindText(15, "item_service_IP")));
  EXPECT_EQ(p.rBtnServerDomain->text(),
            QString::fromStdString(table->FindText(15, "item_service_domain")));
  EXPECT_EQ(p.rGCfg->items(), (QStringList{TableText(*table, 13, 0), TableText(*table, 13, 1),
                                           TableText(*table, 13, 2)}));
  EXPECT_EQ(p.cbDNSAddr->text(),
            QString::fromStdString(
                table->FindText(12, p.cbDNSAddr->isChecked() ? "item_dns_set" : "item_auto_get")));

  QAction* const items[] = {m.menu_sub_simplechn, m.menu_sub_traditionalchn, m.menu_sub_english};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->isChecked(), i == language);
}

TEST(ApplyLanguage, EachLanguageWritesEveryTextOfTheWindow) {
  for (int language : {0, 1, 2}) {
    // A new harness for each language, so that no settings or texts of the previous round carry
    // over.
    FormHarness harness;
    TForm1& form = StartIn(harness, language);
    ExpectWindowInLanguage(form, language);
  }
}

// Literal texts catch a wrong or swapped table, which a comparison with the table itself cannot
// notice.
TEST(ApplyLanguage, TheTextsAreTheLanguagesOwn) {
  FormHarness english;
  EXPECT_EQ(StartIn(english, 2).windowTitle(),
            QStringLiteral("Display control card parameter configuration V3.70"));
  FormHarness simplified;
  TForm1& zh = StartIn(simplified, 0);
  EXPECT_EQ(zh.windowTitle(), Utf8("显示屏控制卡参数配置 V3.70"));
  EXPECT_EQ(zh.panel().pnSizeSet->caption(), Utf8("      常规参数"));
  EXPECT_EQ(zh.panel().cmdRowOrder->itemText(3), Utf8("无138译码"));
  EXPECT_EQ(zh.panel().cmdScan->itemText(48), Utf8("静态扫描 (A)"));
  EXPECT_EQ(zh.menus().menu_main_config->menuAction()->text(), Utf8("配置(&C)"));
  FormHarness traditional;
  TForm1& tw = StartIn(traditional, 1);
  EXPECT_EQ(tw.windowTitle(), Utf8("顯示屏控制卡參數設定 V3.70"));
}

TEST(ApplyLanguage, SwitchingClearsTheChoicesAndKeepsEditsAndModes) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  harness.locale = "CHS";
  TForm1& form = harness.Start();
  // The reply selects entry 1 of cmdScan. Without a selection to lose, the check that switching
  // clears it would prove nothing.
  Deliver(form, CompleteReply("3F"));
  ASSERT_EQ(form.panel().cmdScan->currentIndex(), 1);
  const int height = form.height();

  form.menus().menu_sub_english->trigger();
  // Also checks that the translated boxes stand at -1. The edits and modes checked next come
  // through the switch unchanged.
  ExpectWindowInLanguage(form, 2);
  EXPECT_EQ(form.panel().edtPLen->text(), QStringLiteral("320"));
  EXPECT_EQ(form.devices().edtMACAddr->text(), QStringLiteral("00:1A:2B:3C:4D:5E"));
  EXPECT_EQ(form.panel().rGCfg->itemIndex(), 1);
  EXPECT_TRUE(form.panel().rBtnServerDomain->isChecked());
  EXPECT_EQ(form.height(), height);
  // The English text for the unticked state, so the switch has neither ticked the box nor taken
  // the other caption.
  EXPECT_EQ(form.panel().cbDNSAddr->text(), QStringLiteral("DNS Auto Get"));
  // These two boxes hold only numbers and are not refilled, so they keep the selection made by the
  // reply.
  EXPECT_EQ(form.panel().cmdBaud->currentIndex(), 4);
  EXPECT_EQ(form.panel().cmd485Addr->currentIndex(), 4);

  // Reading the card again restores the selections.
  Deliver(form, CompleteReply("3F"));
  EXPECT_EQ(form.panel().cmdScan->currentIndex(), 1);
  EXPECT_EQ(form.panel().cmdScan->itemText(48), QStringLiteral("Static Scan (A)"));
}

// Choosing the current language again is no shortcut: the boxes are refilled and lose their
// selections just as in a real switch.
TEST(ApplyLanguage, TheLanguageInForceIsAppliedAgainWhenChosen) {
  FormHarness harness;
  TForm1& form = StartIn(harness, 2);
  Deliver(form, CompleteReply());
  ASSERT_NE(form.panel().cmdCF->currentIndex(), -1);
  form.menus().menu_sub_english->trigger();
  EXPECT_EQ(form.panel().cmdCF->currentIndex(), -1);
  // Still 95 and not 190, so the box is emptied before it is filled again.
  EXPECT_EQ(form.panel().cmdScan->count(), 95);
  EXPECT_TRUE(form.menus().menu_sub_english->isChecked());
}

TEST(ApplyLanguage, TheColourListFollowsTheCardColourSetting) {
  // The first entry spells out std::pair so that the element type can be deduced; the braces after
  // it only convert to that type. Of the values tried only 3 gives the third colour, and 0 gives
  // the same two entries as 2.
  for (const auto& [setting, entries] : {std::pair{"3", 3}, {"2", 2}, {"0", 2}}) {
    FormHarness harness;
    harness.WriteSettings(std::string("[Params]\nCardColor=") + setting + "\n");
    TForm1& form = harness.Start();
    EXPECT_EQ(form.panel().cmdPClor->count(), entries) << "CardColor " << setting;
  }
}

TEST(Menus, ItemsAndSeparatorsStandInTheirOrder) {
  FormHarness harness;
  TForm1& form = harness.Create();
  auto names = [](const QList<QAction*>& actions) {
    std::vector<std::string> result;
    for (const QAction* action : actions) {
      result.push_back(action->objectName().toStdString() + (action->isSeparator() ? "-" : ""));
    }
    return result;
  };
  const MainMenus& m = form.menus();
  EXPECT_EQ(names(m.mainMenu->actions()),
            (std::vector<std::string>{"menu_main_config", "menu_main_help"}));
  EXPECT_EQ(
      names(m.menu_main_config->actions()),
      (std::vector<std::string>{"menu_sub_search_device", "menu_sub_search_device_assign_ip", "N1-",
                                "menu_sub_network", "N4-", "menu_sub_clear_device_list", "N5-",
                                "menu_sub_save_parameters", "menu_sub_load_parameters", "N6-",
                                "menu_sub_languge", "N10-", "menu_sub_exit"}));
  EXPECT_EQ(names(m.menu_sub_languge->actions()),
            (std::vector<std::string>{"menu_sub_simplechn", "menu_sub_traditionalchn",
                                      "menu_sub_english"}));
  EXPECT_EQ(names(m.menu_main_help->actions()),
            (std::vector<std::string>{"menu_sub_network_log", "N7-", "menu_sub_about"}));
  EXPECT_EQ(names(m.pMenuItem->actions()),
            (std::vector<std::string>{"pmiCopyRow", "pmiCopyMac", "pmiCopyIp", "N8-", "pmiSModm",
                                      "N2-", "pmiClearList", "N3-", "pmiExit"}));
}

TEST(Menus, OneLanguageItemIsTickedAtATime) {
  FormHarness harness;
  harness.locale = "CHS";
  TForm1& form = harness.Start();
  const MainMenus& m = form.menus();
  QAction* const items[] = {m.menu_sub_simplechn, m.menu_sub_traditionalchn, m.menu_sub_english};
  // Starting from simplified Chinese, each step picks a language other than the one in force, and
  // 2 is reached from both 0 and 1. The traditional item is hidden under the CHS locale, yet
  // triggering it from code still switches.
  for (int chosen : {2, 0, 1, 2}) {
    items[chosen]->trigger();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(items[i]->isChecked(), i == chosen) << chosen;
    EXPECT_EQ(form.languages().LgType(), chosen);
  }
}

// The first two fields are the input: the stored LgType and the locale name. The rest is expected:
// the language in force and whether the two Chinese menu items are visible.
struct DecisionCase {
  int stored;
  const char* locale;
  int language;
  bool simplified;
  bool traditional;
};

TEST(StartupLanguage, TheStoredChoiceAndTheLocaleDecideTheLanguageAndTheMenu) {
  const DecisionCase cases[] = {
      {2, "CHS", 2, true, false},  {2, "ZHI", 2, true, false}, {2, "CHT", 2, false, true},
      {2, "ZHH", 2, false, true},  {2, "ZHM", 2, false, true}, {2, "ENU", 2, false, false},
      {0, "CHS", 0, true, false},  {1, "CHS", 0, true, false}, {1, "ZHI", 0, true, false},
      {0, "CHT", 1, false, true},  {7, "ZHH", 1, false, true}, {0, "ZHM", 1, false, true},
      {1, "ENU", 2, false, false}, {0, "", 2, false, false},   {-1, "DEU", 2, false, false},
  };
  for (const DecisionCase& c : cases) {
    FormHarness harness;
    harness.locale = c.locale;
    harness.WriteSettings("[LgType]\nLgType=" + std::to_string(c.stored) + "\n");
    TForm1& form = harness.Start();
    const std::string what = std::to_string(c.stored) + " on " + c.locale;
    EXPECT_EQ(form.languages().LgType(), c.language) << what;
    EXPECT_EQ(form.menus().menu_sub_simplechn->isVisible(), c.simplified) << what;
    EXPECT_EQ(form.menus().menu_sub_traditionalchn->isVisible(), c.traditional) << what;
    EXPECT_TRUE(form.menus().menu_sub_english->isVisible()) << what;
  }
}

}  // namespace
}  // namespace ledcard::ui::testing
