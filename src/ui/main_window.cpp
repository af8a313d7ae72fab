#include "ui/main_window.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTableView>
#include <QTimer>

#include "ui/apply_language.h"
#include "net/udp_endpoint.h"
#include "protocol/conversions.h"
#include "ui/about_window.h"
#include "ui/assign_ip_dialog.h"
#include "ui/card_link.h"
#include "ui/comma_text.h"
#include "ui/device_list_model.h"
#include "ui/radio_group.h"
#include "ui/resources.h"

namespace ledcard::ui {

namespace {

constexpr int kRs485Addresses = 99;

QTimer* MakeTimer(QObject* owner, const char* name, int intervalMs) {
  auto* timer = new QTimer(owner);
  timer->setObjectName(QString::fromLatin1(name));
  timer->setInterval(intervalMs);
  timer->stop();
  return timer;
}

}  // namespace

TForm1::TForm1(MainWindowEnvironment environment, QWidget* parent)
    : QMainWindow(parent),
      environment_(std::move(environment)),
      scale_(environment_.scaleFactor ? environment_.scaleFactor() : 1.0) {
  setObjectName(QStringLiteral("Form1"));
  RegisterResources();
  setWindowIcon(QIcon(QStringLiteral(":/ledcard/icon.png")));
  setFont(scale_.font(SansSerifFamilies(), 11));
  BuildWindow();
  ConnectHandlers();

  tSendSpan_ = MakeTimer(this, "tSendSpan", kSendSpanMs);
  tDelay_ = MakeTimer(this, "tDelay", kDelayMs);
  tMody_ = MakeTimer(this, "tMody", kModyMs);
  connect(tSendSpan_, &QTimer::timeout, this, &TForm1::tSendSpanTimer);
  connect(tDelay_, &QTimer::timeout, this, &TForm1::tDelayTimer);
  connect(tMody_, &QTimer::timeout, this, &TForm1::tModyTimer);

  // The endpoint stays closed until the start-up sequence binds it.
  UDPBSer_ = new net::UdpEndpoint(this);
  UDPBSer_->setObjectName(QStringLiteral("UDPBSer"));
  connect(UDPBSer_, &net::UdpEndpoint::datagramReceived, this, &TForm1::UDPBSerUDPRead);

  FillComboFromCommaText(panel_.cmd485Addr, NumbersCommaText(1, kRs485Addresses));
  FillComboFromCommaText(panel_.cmdBaud, QStringLiteral("9600,19200,38400,57600,115200"));

  if (environment_.lookupLocalAddress) state_.LocalIP = environment_.lookupLocalAddress();
  resize(kDesignedWidth, kDesignedHeight);
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildWindow() {
  menus_ = BuildMainMenus(this);
  setMenuBar(menus_.mainMenu);

  auto* central = new QWidget(this);
  central->setObjectName(QStringLiteral("ClientArea"));
  auto* columns = new QHBoxLayout(central);
  columns->setContentsMargins(0, 0, 0, 0);
  columns->setSpacing(0);
  panel_ = BuildParameterPanel(central, scale_);
  devices_ = BuildDevicePane(central, scale_);
  columns->addWidget(panel_.Panel1);
  columns->addWidget(devices_.Panel2, 1);
  setCentralWidget(central);
  // The window's height is the design's, as ShowDnsPanel and the start-up set it; the content's
  // minimum must not push it back.
  layout()->setSizeConstraint(QLayout::SetNoConstraint);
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
  connect(m.menu_sub_simplechn, &QAction::triggered, this, &TForm1::menu_sub_simplechnClick);
  connect(m.menu_sub_traditionalchn, &QAction::triggered, this,
          &TForm1::menu_sub_traditionalchnClick);
  connect(m.menu_sub_english, &QAction::triggered, this, &TForm1::menu_sub_englishClick);
  connect(m.menu_sub_exit, &QAction::triggered, this, &TForm1::menu_sub_exitClick);
  connect(m.pmiExit, &QAction::triggered, this, &TForm1::menu_sub_exitClick);
  connect(m.menu_sub_about, &QAction::triggered, this, &TForm1::menu_sub_aboutClick);

  connect(devices_.lvModList, &QTableView::clicked, this, &TForm1::lvModListClick);
  connect(devices_.lvModList, &QTableView::doubleClicked, this, &TForm1::lvModListDblClick);
  connect(devices_.lvModList, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
    menus_.pMenuItem->popup(devices_.lvModList->viewport()->mapToGlobal(at));
  });
  connect(devices_.btSend, &QPushButton::clicked, this, &TForm1::btSendClick);
  connect(devices_.btRefresh, &QPushButton::clicked, this, &TForm1::btRefreshClick);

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
}

void TForm1::ApplyLanguage(int language) { ui::ApplyLanguage(*this, language); }

QString TForm1::GetLgText(int selector, std::string_view key) const {
  return languages_.GetLgText(selector, key);
}

void TForm1::showEvent(QShowEvent* event) {
  if (!startedUp_ && !event->spontaneous()) {
    startedUp_ = true;
    FormShow();
  }
  QMainWindow::showEvent(event);
}

void TForm1::menu_sub_search_deviceClick() {
  state_.TargetIP.clear();
  if (link_ != nullptr) link_->RunSearch();
}

void TForm1::menu_sub_search_device_assign_ipClick() {
  state_.TargetIP.clear();
  if (assignIpDialog_ != nullptr) {
    assignIpDialog_->exec();
    state_.TargetIP = assignIpDialog_->targetIp();
  }
  if (link_ != nullptr) link_->RunSearch();
}

void TForm1::menu_sub_networkClick() {
  if (link_ != nullptr) link_->ChooseAdapter();
}

void TForm1::menu_sub_clear_device_listClick() {
  // Only the rows go; the records of the last search stay until the next search starts.
  devices_.model->clear();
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

void TForm1::lvModListClick() {
  const QModelIndexList selected = devices_.lvModList->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const auto& rows = devices_.model->rows();
  const auto row = static_cast<std::size_t>(selected.first().row());
  if (row < rows.size()) state_.SelectedDeviceIP = QString::fromStdString(rows[row].Ip);
}

void TForm1::lvModListDblClick() {
  const QModelIndexList selected = devices_.lvModList->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  const auto& rows = devices_.model->rows();
  const auto index = static_cast<std::size_t>(selected.first().row());
  if (index >= rows.size()) return;
  const protocol::DeviceRow& row = rows[index];

  const std::string macText = QString::fromStdString(row.Mac).trimmed().toStdString();
  state_.SelectedDeviceIP = QString::fromStdString(row.Ip);
  state_.UseMacAddressing = false;
  if (!macText.empty()) {
    // Pairs of the form 00:1A:2B:3C:4D:5E; a shorter text leaves the missing bytes 0.
    for (std::size_t i = 0; i < state_.SelectedDeviceMAC.size(); ++i) {
      const std::size_t at = 3 * i;
      const std::string pair = at < macText.size() ? macText.substr(at, 2) : std::string();
      state_.SelectedDeviceMAC[i] = static_cast<std::uint8_t>(protocol::HexTextToInt(pair));
    }
    if (const protocol::rModemInfo* record = deviceList_.FindByMac(macText)) {
      state_.UseMacAddressing = protocol::UsesMacAddressing(record->VersionByte);
    }
  }
  ClearParameterPanel();
  if (link_ != nullptr) link_->QueryParameters();
}

void TForm1::btSendClick() {
  std::optional<protocol::ParameterSet> values = ReadPanelForWrite();
  if (values && link_ != nullptr) link_->SubmitWrite(*values);
}

void TForm1::btRefreshClick() {
  ClearParameterPanel();
  state_.WriteAcknowledged = false;
  if (link_ != nullptr) link_->QueryParameters();
}

void TForm1::tSendSpanTimer() {
  if (link_ != nullptr) link_->SearchRoundTimer();
}

void TForm1::tDelayTimer() {
  if (link_ != nullptr) link_->WriteWaitTimer();
}

void TForm1::tModyTimer() {
  if (link_ != nullptr) link_->ConfirmTimer();
}

void TForm1::UDPBSerUDPRead(const QByteArray& datagram) {
  if (datagram.size() < kParameterReplyMinLength) {
    if (link_ != nullptr) link_->DiscoveryDatagramReceived(datagram);
    return;
  }
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(datagram.constData());
  const protocol::ParameterReply reply =
      protocol::DecodeParameterReply(ByteView(bytes, static_cast<std::size_t>(datagram.size())));
  ShowParameterReply(reply);
  if (link_ != nullptr) link_->ParameterReplyShown(reply);
}

}  // namespace ledcard::ui
