#include "ui/apply_language.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <climits>
#include <functional>

#include "i18n/core/choice_entries.h"
#include "i18n/core/own_texts.h"
#include "i18n/language_state.h"
#include "protocol/scan_modes.h"
#include "ui/caption_column.h"
#include "ui/caption_panel.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

using i18n::FromUtf8;
using i18n::LanguageState;
using i18n::rLgMap;
using i18n::TLanguage;

namespace {

constexpr int kPanelGroup = 0;
constexpr int kButtonGroup = 2;
constexpr int kConfigModeGroup = 13;
constexpr int kLastListRowIndex = 11;
constexpr int kCardColorWithThreeColours = 3;

const QString kPanelIndent = QStringLiteral("      ");
const QString kButtonIndent = QStringLiteral("  ");

QMenu* SubmenuOf(const QAction* action) { return action->menu(); }

// The group-1 entry named like the item; the program's own items, which the tables do not
// hold, take their own texts.
QString MenuCaption(const LanguageState& languages, const QAction* item) {
  const std::string name = item->objectName().toStdString();
  if (i18n::IsOwnTextKey(name)) return languages.OwnText(name);
  return languages.MenuText(name);
}

// Every item captioned from the entry named like it; separators keep theirs.
void CaptionMainMenu(const ui::MainMenus& menus, const LanguageState& languages) {
  for (QAction* top : menus.mainMenu->actions()) {
    top->setText(MenuCaption(languages, top));
    const QMenu* menu = SubmenuOf(top);
    if (menu == nullptr) continue;
    for (QAction* item : menu->actions()) {
      if (item->isSeparator()) continue;
      item->setText(MenuCaption(languages, item));
      if (const QMenu* submenu = SubmenuOf(item)) {
        for (QAction* inner : submenu->actions()) inner->setText(MenuCaption(languages, inner));
      }
    }
  }
}

// The rows of a caption column from the entries of a group, in position order; entries past
// the list's rows are not rows.
void CaptionRows(ui::CaptionColumn* column, const TLanguage& table, int group) {
  int row = 0;
  for (const rLgMap& entry : table.Group(group)) {
    if (entry.Index > kLastListRowIndex) continue;
    column->setRowText(row++, FromUtf8(entry.Text));
  }
}

// A choice box emptied and filled with its entries in the language in force, none of them
// chosen. The scan modes are the catalogue the window keeps as well.
void FillChoiceBox(ui::TForm1& form, QComboBox* box, std::string_view field, int entries,
                   const TLanguage& table) {
  box->clear();
  if (field == "ScanModeIndex") {
    std::vector<protocol::rScanMode> catalogue =
        protocol::BuildScanModeList(i18n::StaticScanWord(table));
    for (const protocol::rScanMode& mode : catalogue) box->addItem(FromUtf8(mode.Text));
    form.setScanModeList(std::move(catalogue));
  } else {
    const std::vector<std::string> texts = i18n::ChoiceEntries(table, field);
    for (int i = 0; i < static_cast<int>(texts.size()) && i < entries; ++i) {
      box->addItem(FromUtf8(texts[static_cast<std::size_t>(i)]));
    }
  }
  box->setCurrentIndex(-1);
}

}  // namespace

void ApplyLanguage(ui::TForm1& form, int language) {
  LanguageState& languages = form.languages();
  const TLanguage& table = languages.Install(language);
  const ui::MainMenus& menus = form.menus();
  QAction* items[] = {menus.menu_sub_simplechn, menus.menu_sub_traditionalchn,
                      menus.menu_sub_english};
  items[languages.LgType()]->setChecked(true);

  const ui::ParameterPanel& p = form.panel();
  const ui::DevicePane& d = form.devices();

  // Section captions are taken by position; their keys are not consulted.
  ui::CaptionPanel* const panels[] = {p.pnSizeSet,      p.pnCommInterface,   p.pnIPInfo,
                                      d.pnInternalCode, d.pnSoftwearVersion, d.pnMacAddr,
                                      p.pnServerCfg,    p.pnDnsServer,       p.pnServerPort};
  for (int position = 0; position < static_cast<int>(std::size(panels)); ++position) {
    panels[position]->setCaption(kPanelIndent + languages.TextAt(kPanelGroup, position));
  }

  CaptionMainMenu(menus, languages);
  menus.pmiSModm->setText(languages.MenuText("menu_sub_search_device"));
  menus.pmiClearList->setText(languages.MenuText("menu_sub_clear_device_list"));
  menus.pmiExit->setText(languages.MenuText("menu_sub_exit"));
  menus.pmiCopyRow->setText(languages.OwnText("menu_sub_copy_row"));
  menus.pmiCopyMac->setText(languages.OwnText("menu_sub_copy_mac"));
  menus.pmiCopyIp->setText(languages.OwnText("menu_sub_copy_ip"));

  d.btSModm->setText(kButtonIndent + languages.TextAt(kButtonGroup, 0));
  d.btSend->setText(kButtonIndent + languages.TextAt(kButtonGroup, 1));
  d.btRefresh->setText(kButtonIndent + languages.TextAt(kButtonGroup, 2));

  CaptionRows(p.lvSizeSet, table, 3);
  CaptionRows(p.lvCommInterface, table, 4);
  CaptionRows(p.lvIPInfo, table, 5);

  // Entry positions are the same in every language, so the codec's indexes keep their
  // meaning; every box is left without a selection until the next reply.
  const bool threeColours = form.settings().CardColor == kCardColorWithThreeColours;
  const std::pair<QComboBox*, std::string_view> boxes[] = {
      {p.cmdPClor, "PixelColor"},
      {p.cmdScan, "ScanModeIndex"},
      {p.cmdDLamp, "DayBrightness"},
      {p.cmdNLamp, "NightBrightness"},
      {p.cmdOE, "OESignal"},
      {p.cmdDataBit, "DataBit"},
      {p.cmdSContent, "DisplayContent"},
      {p.cmdCF, "ClockFrequency"},
      {p.cmdRowOrder, "RowOrder"},
      {p.cmdComm, "CommInterface"},
      {p.cmdRate, "NetSpeed"},
      {p.cmdTrans, "DisplayConversion"},
      {p.cmdEmptyDisplay, "EmptyDisplay"},
  };
  for (const auto& [box, field] : boxes) {
    const int entries = box == p.cmdPClor && !threeColours ? 2 : INT_MAX;
    FillChoiceBox(form, box, field, entries, table);
  }

  SetColumnCaptions(*d.model, languages);

  form.setWindowTitle(languages.GetLgText(11, "softwear_title") + u' ' +
                      form.state().AppVersionText);

  p.rBtnServerIP->setText(languages.GetLgText(15, "item_service_IP"));
  p.rBtnServerDomain->setText(languages.GetLgText(15, "item_service_domain"));

  // Texts replaced in place: the chosen entry stays chosen.
  p.rGCfg->setItems({languages.TextAt(kConfigModeGroup, 0), languages.TextAt(kConfigModeGroup, 1),
                     languages.TextAt(kConfigModeGroup, 2)});

  // The caption follows the tick; the tick itself is not changed.
  p.cbDNSAddr->setText(
      languages.GetLgText(12, p.cbDNSAddr->isChecked() ? "item_dns_set" : "item_auto_get"));

  // What a screen reader says of each field, and the ranges in the tooltips. The group of the
  // configuration mode has no caption of its own on the screen.
  NameFields(form.namedFields(), languages);
  p.rGCfg->setAccessibleName(languages.FieldCaption("IpConfigMode"));
}

void SetColumnCaptions(ui::DeviceListModel& list, const LanguageState& languages) {
  list.setHeaderCaptions(languages.ColumnCaptions(ui::DeviceListModel::ColumnCount));
  list.setStatusCaption(languages.OwnText("item_column_status"));
}

}  // namespace ledcard::ui
