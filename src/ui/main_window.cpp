#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "i18n/core/choice_entries.h"
#include "ui/about_window.h"
#include "ui/apply_language.h"
#include "ui/assign_ip_dialog.h"
#include "ui/comma_text.h"
#include "ui/device_list_model.h"
#include "ui/local_address_choice.h"
#include "ui/network_log_window.h"
#include "ui/qt_translations.h"
#include "ui/radio_group.h"
#include "ui/resources.h"
#include "ui/status_line.h"
#include "ui/status_texts.h"

namespace ledcard::ui {

namespace {
// The workspace in the scroll area, the panel's column and its blocks.
constexpr int kLayoutRounds = 4;
}  // namespace

TForm1::TForm1(MainWindowEnvironment environment, link::CardConversation& conversation,
               QWidget* parent)
    : QMainWindow(parent),
      environment_(std::move(environment)),
      conversation_(conversation),
      scale_(environment_.scaleFactor ? environment_.scaleFactor() : 1.0) {
  setObjectName(QStringLiteral("Form1"));
  RegisterResources();
  setFont(scale_.font(SansSerifFamilies(), 11));
  BuildWindow();
  ConnectHandlers();
  // The status line first: a message box that follows keeps the event loop running, and the
  // line must already say what the box says.
  ListenForStatus();
  ListenToConversation();
  // Made after the window's own reactions, so that a card's verdict is seen by the window
  // while the run is still in hand, before the run goes on to the next card.
  ListenToSeveralCards();

  FillComboFromCommaText(panel_.cmd485Addr, NumbersCommaText(1, i18n::kRs485Addresses));
  FillComboFromCommaText(panel_.cmdBaud, FromUtf8(i18n::kBaudRateCommaText));

  if (environment_.lookupLocalAddress) state_.LocalIP = environment_.lookupLocalAddress();
  resize(kDesignedWidth, kDesignedHeight + kStatusLineHeight);
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildWindow() {
  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientArea"));
  auto* rows = new QVBoxLayout(central);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  // The panel and the right side scroll, rather than overlap, in a window smaller than they
  // need; the status line stays in sight under them.
  workspaceScroll_ = new QScrollArea(central);
  workspaceScroll_->setObjectName(QStringLiteral("WorkspaceScroll"));
  workspaceScroll_->setFrameShape(QFrame::NoFrame);
  workspaceScroll_->setWidgetResizable(true);
  // Not a Tab stop of its own; it brings each field that takes the focus into sight.
  workspaceScroll_->setFocusPolicy(Qt::NoFocus);
  auto* workspace = new QWidget;
  workspace->setObjectName(QStringLiteral("Workspace"));
  auto* columns = new QHBoxLayout(workspace);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  panel_ = BuildParameterPanel(workspace, scale_);
  devices_ = BuildDevicePane(workspace, scale_);
  namedFields_ = LabelFields(panel_, devices_);
  columns->addWidget(panel_.Panel1);
  columns->addWidget(devices_.Panel2, 1);
  workspaceScroll_->setWidget(workspace);
  rows->addWidget(workspaceScroll_, 1);
  lbStatus_ = new StatusLine(central, scale_);
  rows->addWidget(lbStatus_);
  setCentralWidget(central);
  // The menu bar last: it asks the session bus whether a global menu bar is offered, and the
  // start-up connects to the bus on another thread meanwhile.
  menus_ = BuildMainMenus(this);
  // The window's height is the design's, as ShowDnsPanel and the start-up set it; the content's
  // minimum must not push it back. Below its own minimum the window does not go.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
  setMinimumSize(scale_.size(kMinimumWidth, kMinimumHeight));
}

void TForm1::ConnectHandlers() {
  const MainMenus& m = menus_;
  connect(devices_.btSModm, &QPushButton::clicked, this, &TForm1::menu_sub_search_deviceClick);
  connect(m.menu_sub_search_device, &QAction::triggered, this,
          &TForm1::menu_sub_search_deviceClick);
  connect(m.pmiSModm, &QAction::triggered, this, &TForm1::menu_sub_search_deviceClick);
  connect(m.menu_sub_search_device_assign_ip, &QAction::triggered, this,
          &TForm1::menu_sub_search_device_assign_ipClick);
  connect(m.menu_sub_network, &QAction::triggered, this, &TForm1::menu_sub_networkClick);
  connect(m.menu_sub_clear_device_list, &QAction::triggered, this,
          &TForm1::menu_sub_clear_device_listClick);
  connect(m.pmiClearList, &QAction::triggered, this, &TForm1::menu_sub_clear_device_listClick);
  connect(m.menu_sub_save_parameters, &QAction::triggered, this,
          &TForm1::menu_sub_save_parametersClick);
  connect(m.menu_sub_load_parameters, &QAction::triggered, this,
          &TForm1::menu_sub_load_parametersClick);
  connect(m.menu_sub_simplechn, &QAction::triggered, this, &TForm1::menu_sub_simplechnClick);
  connect(m.menu_sub_traditionalchn, &QAction::triggered, this,
          &TForm1::menu_sub_traditionalchnClick);
  connect(m.menu_sub_english, &QAction::triggered, this, &TForm1::menu_sub_englishClick);
  connect(m.menu_sub_exit, &QAction::triggered, this, &TForm1::menu_sub_exitClick);
  connect(m.pmiExit, &QAction::triggered, this, &TForm1::menu_sub_exitClick);
  connect(m.menu_sub_about, &QAction::triggered, this, &TForm1::menu_sub_aboutClick);
  connect(m.menu_sub_network_log, &QAction::triggered, this, &TForm1::menu_sub_network_logClick);

  connect(devices_.lvModList, &QTableView::clicked, this, &TForm1::lvModListClick);
  // The double click, with Enter, as the view's activation: SetUpKeyboard.
  connect(devices_.lvModList, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    menus_.pMenuItem->popup(devices_.lvModList->viewport()->mapToGlobal(at));
  });
  connect(devices_.btSend, &QPushButton::clicked, this, &TForm1::btSendClick);
  connect(devices_.btRefresh, &QPushButton::clicked, this, &TForm1::btRefreshClick);
  connect(devices_.btStopWrite, &QPushButton::clicked, this, &TForm1::btStopWriteClick);

  // A change made by code fires the same handler as the operator's click, and only a change:
  // toggled() is emitted for both and never for a state the control already has.
  connect(panel_.cbDNSAddr, &QCheckBox::toggled, this, &TForm1::cbDNSAddrClick);
  connect(panel_.rGCfg, &RadioGroup::clicked, this, &TForm1::rGCfgClick);
  connect(panel_.rBtnServerIP, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) rBtnServerIPClick();
  });
  connect(panel_.rBtnServerDomain, &QRadioButton::toggled, this, [this](bool selected) {
    if (selected) rBtnServerDomainClick();
  });
  SetUpKeyboard();
  SetUpListCommands();
}

void TForm1::ApplyLanguage(int language) {
  // Qt's own dialogs and buttons speak the window's language too.
  UseQtTranslations(language);
  ui::ApplyLanguage(*this, language);
  if (statusText_) lbStatus_->setStatus(statusText_(languages_));
  CaptionNetworkLog();
  CaptionRunControls();
  CaptionKeys();
}

QString TForm1::GetLgText(int selector, std::string_view key) const {
  return languages_.GetLgText(selector, key);
}

void TForm1::setVisible(bool visible) {
  const bool first = visible && !startedUp_;
  if (first) {
    startedUp_ = true;
    FormShow();
  }
  QMainWindow::setVisible(visible);
  // The start-up hid the DNS group and sized the window: the layouts and the scroll area settle
  // now, not at the next turn of the event loop, so that the first paint is of the final
  // layout and what a caller measures after show() is what the operator sees. Only the layout
  // requests are sent: each settled layout asks its parent's, so a few rounds settle them all.
  if (first) {
    for (int round = 0; round < kLayoutRounds; ++round) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
  }
}

void TForm1::menu_sub_search_deviceClick() {
  conversation_.setTargetIp(QString());
  RunSearch();
}

void TForm1::menu_sub_search_device_assign_ipClick() {
  conversation_.setTargetIp(QString());
  if (assignIpDialog_ != nullptr) {
    assignIpDialog_->exec();
    conversation_.setTargetIp(assignIpDialog_->targetIp());
  }
  RunSearch();
}

void TForm1::menu_sub_networkClick() {
  if (addressChoice_ != nullptr) addressChoice_->ChooseAgain();
}

void TForm1::menu_sub_clear_device_listClick() {
  // Only the rows go; the records of the last search stay until the next search starts.
  devices_.model->clear();
  if (!RunsSeveralCards()) ShowStatusColumn(false);
}

void TForm1::menu_sub_simplechnClick() { ApplyLanguage(i18n::SimplifiedChinese); }
void TForm1::menu_sub_traditionalchnClick() { ApplyLanguage(i18n::TraditionalChinese); }
void TForm1::menu_sub_englishClick() { ApplyLanguage(i18n::English); }

void TForm1::menu_sub_exitClick() { close(); }

void TForm1::menu_sub_aboutClick() {
  TForm2 about(scale_, state_.AppVersionText, this);
  about.setWindowTitle(GetLgText(10, "item_abort"));
  about.setRightsLine(GetLgText(10, "item_all_rights_reserved") + TForm2::RightsSuffix());
  about.exec();
}

void TForm1::menu_sub_network_logClick() {
  // One window for the run: it keeps its lines while it is closed, and hears nothing then.
  if (networkLog_ == nullptr) {
    networkLog_ = new NetworkLogWindow(conversation_, scale_, this);
    CaptionNetworkLog();
  }
  networkLog_->show();
  networkLog_->raise();
  networkLog_->activateWindow();
}

void TForm1::CaptionNetworkLog() {
  if (networkLog_ == nullptr) return;
  networkLog_->setTexts({languages_.OwnText("item_network_log"), languages_.OwnText("btn_copy"),
                         languages_.OwnText("btn_clear")});
}

std::optional<std::size_t> TForm1::SingleSelectedRow() const {
  // The cards of a write to several cards are chosen by the run until it is over; several
  // rows chosen for such a write are no card to edit.
  if (RunsSeveralCards()) return std::nullopt;
  const QModelIndexList selected = devices_.lvModList->selectionModel()->selectedRows();
  if (selected.size() != 1) return std::nullopt;
  const auto row = static_cast<std::size_t>(selected.first().row());
  if (row >= static_cast<std::size_t>(devices_.model->rowCount())) return std::nullopt;
  return row;
}

std::vector<int> TForm1::SelectedRows() const {
  std::vector<int> rows;
  for (const QModelIndex& index : devices_.lvModList->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  std::ranges::sort(rows);
  return rows;
}

bool TForm1::IsThePanelsCard(int row) const {
  const QString mac = FromUtf8(devices_.model->macAt(row)).trimmed();
  if (!mac.isEmpty() && !panelCardMac_.isEmpty()) {
    return mac.compare(panelCardMac_, Qt::CaseInsensitive) == 0;
  }
  return !panelCardIp_.isEmpty() && FromUtf8(devices_.model->ipAt(row)).trimmed() == panelCardIp_;
}

void TForm1::lvModListClick() {
  if (RunsSeveralCards()) return;
  const std::vector<int> rows = SelectedRows();
  if (!rows.empty()) TellWhatSubmitWrites(rows);
  const std::optional<std::size_t> row = SingleSelectedRow();
  if (!row) return;
  const int at = static_cast<int>(*row);
  conversation_.RowClicked(FromUtf8(devices_.model->ipAt(at)), FromUtf8(devices_.model->macAt(at)));
}

void TForm1::TellWhatSubmitWrites(const std::vector<int>& rows) {
  if (panelCardIp_.isEmpty() || (rows.size() == 1 && IsThePanelsCard(rows[0]))) return;
  QStringList chosen;
  for (int row : rows) chosen.append(FromUtf8(devices_.model->ipAt(row)));
  const QString panel = panelCardIp_;
  ShowStatus([panel, chosen](const i18n::LanguageState& l) {
    return PanelAndSelectionText(l, panel, chosen);
  });
}

void TForm1::lvModListDblClick() {
  const std::optional<std::size_t> row = SingleSelectedRow();
  if (!row) return;
  const int at = static_cast<int>(*row);
  conversation_.SelectDevice(FromUtf8(devices_.model->ipAt(at)),
                             FromUtf8(devices_.model->macAt(at)));
  ClearParameterPanel();
  conversation_.QueryParameters();
}

void TForm1::btSendClick() {
  if (RunsSeveralCards()) return;
  const std::vector<int> rows = SelectedRows();
  // The panel's block goes to the card it was read from. Chosen rows of other cards get the
  // panel's settings as a write to several cards does, each keeping its own IP: never the
  // panel's card IP on another card.
  if (rows.size() > 1 || (rows.size() == 1 && !IsThePanelsCard(rows[0]))) {
    WriteToSelectedCards(rows);
    return;
  }
  std::optional<protocol::ParameterSet> values = ReadPanelForWrite();
  if (!values) return;
  const protocol::ParameterReply* card = shownReply_ ? &*shownReply_ : nullptr;
  if (!ConfirmAddressConcerns(protocol::NewAddressConcerns(*values, card))) return;
  if (const Status refused = conversation_.SubmitWrite(*values); !refused) {
    ShowRefusal(refused.error());
  }
}

void TForm1::btRefreshClick() {
  if (RunsSeveralCards()) return;
  ClearParameterPanel();
  conversation_.Refresh();
}

}  // namespace ledcard::ui
