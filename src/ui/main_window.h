#pragma once
// TForm1, the operator's workspace: the parameter panel on the left; the toolbar, the device
// list and the edited card's identity on the right; the main menu and the list's pop-up menu.
// It is a view of the conversation with the cards: its handlers tell the conversation what the
// operator asked for, and its reactions draw what the conversation reports. It holds the
// settings for the run, the language tables and the scan-mode catalogue.
#include <QKeySequence>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "i18n/language_state.h"
#include "link/card_conversation.h"
#include "protocol/address_concerns.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/scan_modes.h"
#include "ui/design_scale.h"
#include "ui/device_pane.h"
#include "ui/field_names.h"
#include "ui/main_menus.h"
#include "ui/main_window_environment.h"
#include "ui/main_window_state.h"
#include "ui/parameter_panel.h"
#include "ui/window_settings.h"

class QScrollArea;
class QTimer;

namespace ledcard::net {
class AdapterReplyListener;
}

namespace ledcard::ui {

class LocalAddressChoice;
class NetworkLogWindow;
class StatusLine;
class TForm3;
class TformAssignIP;

class TForm1 : public QMainWindow {
  Q_OBJECT
 public:
  static constexpr int kDesignedWidth = 793;  // designed pixels, outer size
  static constexpr int kDesignedHeight = 722;
  static constexpr int kHeightWithoutConfigGroup = 630;
  // The status line under the panel and the list makes the window this much taller.
  static constexpr int kStatusLineHeight = 32;
  // The window goes no smaller; below the panel's and the list's own size they scroll.
  static constexpr int kMinimumWidth = 480;
  static constexpr int kMinimumHeight = 360;
  // What the window's frame (title bar and borders) takes beside it on a screen, in designed
  // pixels, while the platform has not told it yet: Windows 10's at 96 dpi.
  static constexpr int kFrameAllowanceWidth = 16;
  static constexpr int kFrameAllowanceHeight = 39;

  // FormCreate: the state's start values, the controls, cmd485Addr's entries, LocalIP from
  // the host-name lookup. Nothing is shown and the settings are not read yet.
  TForm1(MainWindowEnvironment environment, link::CardConversation& conversation,
         QWidget* parent = nullptr);
  // FormDestroy: writes the settings back when they were loaded.
  ~TForm1() override;

  // The search-by-address dialog, made once by the entry and kept for the run.
  void setAssignIpDialog(TformAssignIP* dialog) { assignIpDialog_ = dialog; }
  // The choice of the local address: start-up steps 8 to 10 and the adapter menu.
  void setLocalAddressChoice(LocalAddressChoice* choice) { addressChoice_ = choice; }
  // What the host's other adapters hear while a broadcast search runs, for the hint at its end.
  void setAdapterReplyListener(net::AdapterReplyListener* listener) { adapterListener_ = listener; }

  link::CardConversation& conversation() { return conversation_; }
  const link::CardConversation& conversation() const { return conversation_; }
  MainWindowState& state() { return state_; }
  const MainWindowState& state() const { return state_; }
  WindowSettings& settings() { return settings_; }
  const WindowSettings& settings() const { return settings_; }
  bool settingsLoaded() const { return settingsLoaded_; }
  const std::vector<protocol::rScanMode>& ScanModeList() const { return scanModeList_; }
  // BuildScanModeList's result; the caller fills cmdScan with the same texts.
  void setScanModeList(std::vector<protocol::rScanMode> list) { scanModeList_ = std::move(list); }
  i18n::LanguageState& languages() { return languages_; }
  const i18n::LanguageState& languages() const { return languages_; }
  // The text of a key in the language in force (selectors 5, 9, 10, 11, 12, 15, 16).
  QString GetLgText(int selector, std::string_view key) const;

  const ParameterPanel& panel() const { return panel_; }
  const DevicePane& devices() const { return devices_; }
  // Every edit and choice box with the field it shows and the label that names it.
  const std::vector<NamedField>& namedFields() const { return namedFields_; }
  const MainMenus& menus() const { return menus_; }
  const StatusLine& statusLine() const { return *lbStatus_; }
  // The network log window once it has been opened; nullptr before.
  NetworkLogWindow* networkLog() const { return networkLog_; }
  const DesignScale& designScale() const { return scale_; }
  // The factor the window's size was multiplied by at start-up; 1.0 until then.
  double windowScale() const { return windowScale_; }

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

  // The first showing runs the start-up sequence before Qt lays the window out, so that the
  // layout measures the decided language's texts rather than the designed ones.
  void setVisible(bool visible) override;

  // The status line counts a write's wait down, a second a tick; tests call the tick.
  static constexpr int kWaitCountdownMs = 1000;
  void tWaitCountdownTimer();
  const QTimer* tWaitCountdown() const { return tWaitCountdown_; }

  // The keys of the toolbar's commands: Submit, Refresh and the search (also in the menu).
  static QKeySequence SubmitKey();
  static QKeySequence RefreshKey();
  static QKeySequence SearchKey();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private Q_SLOTS:
  void menu_sub_search_deviceClick();
  void menu_sub_search_device_assign_ipClick();
  void menu_sub_networkClick();
  void menu_sub_clear_device_listClick();
  void menu_sub_save_parametersClick();
  void menu_sub_load_parametersClick();
  void menu_sub_simplechnClick();
  void menu_sub_traditionalchnClick();
  void menu_sub_englishClick();
  void menu_sub_exitClick();
  void menu_sub_aboutClick();
  void menu_sub_network_logClick();
  void lvModListClick();
  void lvModListDblClick();
  void btSendClick();
  void btRefreshClick();
  void btStopWriteClick();
  void cbDNSAddrClick();
  void rGCfgClick();
  void rBtnServerIPClick();
  void rBtnServerDomainClick();

 private:
  // The start-up sequence, run once by the first showing; then the shutdown.
  void FormShow();
  void FormDestroy();
  void BuildWindow();
  void ConnectHandlers();
  void SetUpKeyboard();
  // The list's sorting by its columns' captions and its copy commands.
  void SetUpListCommands();
  void SortList(int column, Qt::SortOrder order);
  void ShowSortedBy(int column, Qt::SortOrder order);
  enum class CopiedColumns { Row, Mac, Ip };
  void CopyRows(CopiedColumns columns);
  // The toolbar's tooltips name their keys, in the language in force.
  void CaptionKeys();
  void SetTabOrder();
  void ListenToConversation();
  void CentreOnScreen();
  // The part of the screen the window may take, and the window made to fit it: never taller
  // or wider than the screen leaves it, its frame included.
  QRect ScreenArea() const;
  QSize FrameAllowance() const;
  void FitOnScreen();
  // The size, the place and the list's columns the settings keep; false when the window is
  // to be centred.
  bool RestorePlacement();
  WindowPlacement CurrentPlacement() const;
  void ChooseLocalAddressNow();
  void ShowWindowIcon();

  // The one row chosen in the device list, when one is.
  std::optional<std::size_t> SingleSelectedRow() const;
  std::vector<int> SelectedRows() const;
  // Whether a row is the card whose block the panel shows (the card last read into it).
  bool IsThePanelsCard(int row) const;
  // The status line after the operator chose rows other than the panel's card.
  void TellWhatSubmitWrites(const std::vector<int>& rows);
  // While several cards are written, what would change the panel or the list waits.
  void LockForTheRun(bool locked);
  // The search: the conversation's rounds with a search window of its own.
  void RunSearch();
  void SearchWindowClosing(TForm3* window);
  void SearchWindowFinished(TForm3* window);
  // The submit checks; a failed one is shown to the operator and gives nothing.
  std::optional<protocol::ParameterSet> ReadPanelForWrite();
  void ShowRefusal(const Error& error);
  QString RefusalText(const Error& error) const;
  // Values that may leave the card unreachable: one question, each value with its field's
  // caption and why, in the language in force, Yes or No with No the default. True when there
  // is nothing to ask or the operator chose Yes. Asked before a write of one card, and of
  // several alike.
  bool ConfirmAddressConcerns(const std::vector<protocol::AddressConcern>& concerns);
  QString AddressConcernText(const protocol::AddressConcern& concern) const;
  QString SettingsNotSavedText(const Error& error) const;
  void ShowDisplayParameters(const protocol::DisplayParameters& display);
  void ShowConfigurationMode(const protocol::ConfigurationMode& config);
  // The named fields of a parameter file written into their controls, with the handlers a
  // change of each control fires.
  void ShowParameterFields(const protocol::ParameterSet& values, const QStringList& fields);
  void SetWriteButtonsEnabled(bool enabled);
  void CaptionNetworkLog();
  void RelabelRow(const QString& oldIp, const QString& newIp);
  void SendFailed(link::CardConversation::Request request);
  // The status line: what the conversation reports, in the language in force; a language
  // change words the last status again.
  using StatusText = std::function<QString(const i18n::LanguageState&)>;
  void ListenForStatus();
  void ShowStatus(StatusText text);
  void StartWaitCountdown(const QString& address, int waitMs);
  void ShowWaitLeft();
  // The write to several cards: the question, the run its status column.
  bool RunsSeveralCards() const;
  void WriteToSelectedCards(const std::vector<int>& rows);
  void ListenToSeveralCards();
  void ShowRunRow(int index);
  void RunFinished(const link::FleetSummary& summary);
  void ShowStatusColumn(bool shown);
  void CaptionRunControls();

  MainWindowEnvironment environment_;
  link::CardConversation& conversation_;
  DesignScale scale_;
  double windowScale_ = 1.0;
  MainWindowState state_;
  WindowSettings settings_;
  bool settingsLoaded_ = false;
  bool startedUp_ = false;
  bool addressChoicePending_ = false;
  bool iconShown_ = false;
  bool destroyed_ = false;
  i18n::LanguageState languages_;
  std::vector<protocol::rScanMode> scanModeList_;

  ParameterPanel panel_;
  // The bytes the last reply gave for the domain: written back as they are while edtDomain
  // still shows their text.
  std::string reportedDomainBytes_;
  // The last reply shown in the panel, until the panel is cleared: what the card holds, so
  // that a write is asked only about the concerns it brings.
  std::optional<protocol::ParameterReply> shownReply_;
  DevicePane devices_;
  std::vector<NamedField> namedFields_;
  MainMenus menus_;
  QAction* submitKey_ = nullptr;
  QAction* refreshKey_ = nullptr;
  StatusLine* lbStatus_ = nullptr;
  QScrollArea* workspaceScroll_ = nullptr;
  // How much taller the window is for the DNS group now: the step it grew by when the group
  // showed (the screen may have left less room), nothing while it is hidden.
  int dnsGrowth_ = ParameterPanel::kDnsGroupHeight;
  StatusText statusText_;
  QTimer* tWaitCountdown_ = nullptr;
  QString waitAddress_;
  int waitSecondsLeft_ = 0;
  NetworkLogWindow* networkLog_ = nullptr;
  bool severalCardsRun_ = false;  // a write to several cards runs
  // The card whose block the panel shows, as its last reply named it; empty: none.
  QString panelCardIp_;
  QString panelCardMac_;
  std::vector<int> runRows_;  // the list row of each card of the write to several cards
  int sortColumn_ = -1;       // the column the list is sorted by; -1: the search's order
  Qt::SortOrder sortOrder_ = Qt::AscendingOrder;

  TformAssignIP* assignIpDialog_ = nullptr;
  LocalAddressChoice* addressChoice_ = nullptr;
  net::AdapterReplyListener* adapterListener_ = nullptr;
};

}  // namespace ledcard::ui
