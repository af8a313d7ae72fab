// The window by the keyboard alone: Enter opens the row in hand, the arrows choose a row as a
// click does, Tab takes the list as one stop and goes through the panel top to bottom, and
// the toolbar's commands have the platform's keys for them.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

#include "ui/main_window.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

namespace {

// A window-wide key that presses a toolbar button, as long as the button could be pressed by
// the mouse: a key must not do what a disabled or hidden button refuses. The key stays on the
// window rather than on the button, whose shortcut a change of its caption would reset.
QAction* ButtonKey(QWidget* window, QPushButton* button, const QKeySequence& key,
                   const char* name) {
  auto* action = new QAction(window);
  action->setObjectName(QString::fromLatin1(name));
  action->setShortcut(key);
  action->setShortcutContext(Qt::WindowShortcut);
  window->addAction(action);
  QObject::connect(action, &QAction::triggered, button, [button] {
    if (button->isEnabled() && button->isVisibleTo(button->window())) button->click();
  });
  return action;
}

}  // namespace

QKeySequence TForm1::SubmitKey() { return QKeySequence(QKeySequence::Save); }
QKeySequence TForm1::RefreshKey() { return QKeySequence(QKeySequence::Refresh); }
QKeySequence TForm1::SearchKey() { return QKeySequence(QKeySequence::Find); }

void TForm1::SetUpKeyboard() {
  QTableView* list = devices_.lvModList;
  // One Tab in, one Tab out; the arrows move from row to row.
  list->setTabKeyNavigation(false);
  // Enter and Return open the row in hand as a double click does. A double click is reported
  // as activated as well, after doubleClicked, so the card is read once either way.
  connect(list, &QTableView::activated, this, &TForm1::lvModListDblClick);
  // A row chosen with the arrows (or by the program) is the card a click would choose.
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TForm1::lvModListClick);

  // The search is also in the menu, which shows its key; the two others are only on the
  // toolbar, whose tooltips name their keys.
  menus_.menu_sub_search_device->setShortcut(SearchKey());
  submitKey_ = ButtonKey(this, devices_.btSend, SubmitKey(), "keySubmit");
  refreshKey_ = ButtonKey(this, devices_.btRefresh, RefreshKey(), "keyRefresh");
  SetTabOrder();
}

void TForm1::CaptionKeys() {
  const auto tip = [](const QPushButton* button, const QKeySequence& key) {
    return QStringLiteral("%1 (%2)").arg(button->text().trimmed(),
                                         key.toString(QKeySequence::NativeText));
  };
  devices_.btSModm->setToolTip(tip(devices_.btSModm, SearchKey()));
  devices_.btSend->setToolTip(tip(devices_.btSend, SubmitKey()));
  devices_.btRefresh->setToolTip(tip(devices_.btRefresh, RefreshKey()));
}

void TForm1::SetTabOrder() {
  const ParameterPanel& p = panel_;
  const DevicePane& d = devices_;
  std::vector<QWidget*> order{p.edtPLen, p.edtPHeight};
  order.insert(order.end(), p.choiceBoxes.begin(), p.choiceBoxes.end());
  for (int i = 0; i < p.rGCfg->count(); ++i) order.push_back(p.rGCfg->button(i));
  for (const OctetEdits* row : {&p.edtIP, &p.edtC, &p.edtGate}) {
    order.insert(order.end(), row->begin(), row->end());
  }
  order.push_back(p.cbDNSAddr);
  order.insert(order.end(), p.edtDNS.begin(), p.edtDNS.end());
  order.push_back(p.rBtnServerIP);
  order.insert(order.end(), p.edtDIP.begin(), p.edtDIP.end());
  order.insert(order.end(), {p.rBtnServerDomain, p.edtDomain, p.edtDPort});
  order.insert(order.end(), {d.btStopWrite, d.btSModm, d.btSend, d.btRefresh, d.lvModList,
                             d.edtInnerCode_Hex, d.edtInnerCode_Dec, d.edtVersion, d.edtMACAddr});
  for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

}  // namespace ledcard::ui
