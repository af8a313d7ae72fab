#pragma once
// TForm1, the operator's workspace: the parameter panel on the left; the toolbar, the device
// list and the edited card's identity on the right; the main menu and the list's pop-up menu.
// It owns the main-window state, the settings held for the run, the language tables, the
// device list of the last search, the scan-mode catalogue, the UDP endpoint and the timers.
#include <QMainWindow>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "app/core/settings_file.h"
#include "i18n/language_state.h"
#include "protocol/discovery.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/scan_modes.h"
#include "ui/design_scale.h"
#include "ui/device_pane.h"
#include "ui/main_menus.h"
#include "ui/main_window_environment.h"
#include "ui/main_window_state.h"
#include "ui/parameter_panel.h"

class QTimer;

namespace ledcard::net {
class UdpEndpoint;
}  // namespace ledcard::net

namespace ledcard::ui {

class CardLink;
class TfrmMulNetCardChoice;
class TformAssignIP;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kDesignedWidth = 793;  // designed pixels, outer size
  static constexpr int kDesignedHeight = 722;
  static constexpr int kHeightWithoutConfigGroup = 630;
  static constexpr int kSendSpanMs = 1200;
  static constexpr int kDelayMs = 5000;
  static constexpr int kModyMs = 2000;
  static constexpr int kParameterReplyMinLength = 171;  // shorter datagrams are discovery replies

  // FormCreate: the state's start values, the controls, cmd485Addr's entries, LocalIP from
  // the host-name lookup. Nothing is shown and the settings are not read yet.
  explicit TForm1(MainWindowEnvironment environment, QWidget* parent = nullptr);
  // FormDestroy: writes the settings back when they were loaded.
  ~TForm1() override;

  // The network side; without one the window does only the panel's part of each command.
  void setCardLink(CardLink* link) { link_ = link; }
  CardLink* cardLink() const { return link_; }
  // The search-by-address dialog, made once by the entry and kept for the run.
  void setAssignIpDialog(TformAssignIP* dialog) { assignIpDialog_ = dialog; }
  // The adapter choice dialog, made once by the entry and kept for the run; the network side
  // shows it at start-up and from the adapter menu.
  void setAdapterChoiceDialog(TfrmMulNetCardChoice* dialog) { adapterDialog_ = dialog; }
  TfrmMulNetCardChoice* adapterChoiceDialog() const { return adapterDialog_; }

  MainWindowState& state() { return state_; }
  const MainWindowState& state() const { return state_; }
  app::Settings& settings() { return settings_; }
  const app::Settings& settings() const { return settings_; }
  bool settingsLoaded() const { return settingsLoaded_; }
  protocol::DeviceList& DeviceList() { return deviceList_; }
  const std::vector<protocol::rScanMode>& ScanModeList() const { return scanModeList_; }
  // BuildScanModeList's result; the caller fills cmdScan with the same texts.
  void setScanModeList(std::vector<protocol::rScanMode> list) { scanModeList_ = std::move(list); }
  i18n::LanguageState& languages() { return languages_; }
  const i18n::LanguageState& languages() const { return languages_; }
  // The text of a key in the language in force (selectors 5, 9, 10, 11, 12, 15, 16).
  QString GetLgText(int selector, std::string_view key) const;

  const ParameterPanel& panel() const { return panel_; }
  const DevicePane& devices() const { return devices_; }
  const MainMenus& menus() const { return menus_; }
  const DesignScale& designScale() const { return scale_; }
  // The factor the window's size was multiplied by at start-up; 1.0 until then.
  double windowScale() const { return windowScale_; }
  QTimer* tSendSpan() const { return tSendSpan_; }
  QTimer* tDelay() const { return tDelay_; }
  QTimer* tMody() const { return tMody_; }
  net::UdpEndpoint* UDPBSer() const { return UDPBSer_; }

  // Makes the language current and writes every text of the window.
  void ApplyLanguage(int language);
  // Every edit of the window empty, every choice box without selection; the list, the check
  // box and the radio choices keep their state.
  void ClearParameterPanel();
  // The DNS group shown or hidden, the window 50 designed pixels taller or shorter. Callers
  // call it only on a change.
  void ShowDnsPanel(bool visible);
  // A decoded parameter reply written into the controls by the reading rules, frame by frame
  // in datagram order, with the handlers a change of each control fires.
  void ShowParameterReply(const protocol::ParameterReply& reply);
  // The panel as typed, for the submit checks.
  protocol::PanelTexts CollectPanelTexts() const;
  // The submit checks; a failed one is shown to the operator and gives nothing.
  std::optional<protocol::ParameterSet> ReadPanelForWrite();

  // The start-up sequence, run once by the first showing.
  void FormShow();
  void FormDestroy();

 public Q_SLOTS:
  void menu_sub_search_deviceClick();
  void menu_sub_search_device_assign_ipClick();
  void menu_sub_networkClick();
  void menu_sub_clear_device_listClick();
  void menu_sub_simplechnClick();
  void menu_sub_traditionalchnClick();
  void menu_sub_englishClick();
  void menu_sub_exitClick();
  void menu_sub_aboutClick();
  void lvModListClick();
  void lvModListDblClick();
  void btSendClick();
  void btRefreshClick();
  void cbDNSAddrClick();
  void rGCfgClick();
  void rBtnServerIPClick();
  void rBtnServerDomainClick();
  void tSendSpanTimer();
  void tDelayTimer();
  void tModyTimer();
  // Every datagram the endpoint receives, routed by its length alone.
  void UDPBSerUDPRead(const QByteArray& datagram);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildWindow();
  void ConnectHandlers();
  void ShowDisplayParameters(const protocol::DisplayParameters& display);
  void ShowConfigurationMode(const protocol::ConfigurationMode& config);
  void CentreOnScreen();

  MainWindowEnvironment environment_;
  DesignScale scale_;
  double windowScale_ = 1.0;
  MainWindowState state_;
  app::Settings settings_;
  bool settingsLoaded_ = false;
  bool startedUp_ = false;
  bool destroyed_ = false;
  i18n::LanguageState languages_;
  protocol::DeviceList deviceList_;
  std::vector<protocol::rScanMode> scanModeList_;

  ParameterPanel panel_;
  // The bytes the last reply gave for the domain: written back as they are while edtDomain
  // still shows their text.
  std::string reportedDomainBytes_;
  DevicePane devices_;
  MainMenus menus_;
  QTimer* tSendSpan_ = nullptr;
  QTimer* tDelay_ = nullptr;
  QTimer* tMody_ = nullptr;
  net::UdpEndpoint* UDPBSer_ = nullptr;

  CardLink* link_ = nullptr;
  TformAssignIP* assignIpDialog_ = nullptr;
  TfrmMulNetCardChoice* adapterDialog_ = nullptr;
};

}  // namespace ledcard::ui
