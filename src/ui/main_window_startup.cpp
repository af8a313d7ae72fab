// The first showing of the main window and its destruction: the settings are read, the
// window sized, the language decided and applied; at the end the settings are written back.
#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "i18n/core/decide_language.h"
#include "ui/device_list_model.h"
#include "ui/local_address_choice.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/radio_group.h"
#include "ui/scale_factor.h"

namespace ledcard::ui {

void TForm1::FormShow() {
  // The settings; LocalIP defaults to the address the host-name lookup gave at creation.
  if (environment_.loadSettings) settings_ = environment_.loadSettings(state_.LocalIP);
  state_.LocalIP = QString::fromStdString(settings_.ServerIP);
  settingsLoaded_ = true;

  // The DNS group shows only while the server is given by domain.
  ShowDnsPanel(false);

  // Cards without the configuration-mode setting: the group is neither shown nor read.
  if (settings_.DHCP == 0) {
    panel_.rGCfg->setItemIndex(-1);
    panel_.rGCfg->hide();
    panel_.rGCfg->setEnabled(false);
    resize(width(), kHeightWithoutConfigGroup + kStatusLineHeight);
  }

  // Designed at 96 dots per inch, and no larger than the screen leaves room for.
  windowScale_ = scale_.factor();
  resize(Scaled(size(), windowScale_));
  FitOnScreen();

  // Only the Chinese variant of the user's locale is offered.
  menus_.menu_sub_simplechn->setVisible(false);
  menus_.menu_sub_traditionalchn->setVisible(false);
  const std::string abbreviation =
      environment_.localeAbbreviation ? environment_.localeAbbreviation() : std::string();
  const i18n::LanguageDecision decision = i18n::DecideLanguage(settings_.LgType, abbreviation);
  settings_.LgType = decision.language;
  menus_.menu_sub_simplechn->setVisible(decision.simplifiedVisible);
  menus_.menu_sub_traditionalchn->setVisible(decision.traditionalVisible);

  ApplyLanguage(settings_.LgType);

  // The DNS fields and the configuration mode as the controls stand.
  cbDNSAddrClick();
  rGCfgClick();

  // Where the operator left it, or as designed in the middle of the screen.
  if (!RestorePlacement()) CentreOnScreen();

  // The local address and the endpoint, once the window stands on the screen: a host-name
  // lookup or the adapter dialog must not keep it from showing.
  addressChoicePending_ = true;
  QTimer::singleShot(environment_.addressChoiceFallbackMs, this, &TForm1::ChooseLocalAddressNow);
}

void TForm1::paintEvent(QPaintEvent* event) {
  QMainWindow::paintEvent(event);
  if (addressChoicePending_) QTimer::singleShot(0, this, &TForm1::ChooseLocalAddressNow);
  if (!iconShown_) QTimer::singleShot(0, this, &TForm1::ShowWindowIcon);
}

// After the first paint: decoding the picture is work the window's first showing does not
// need.
void TForm1::ShowWindowIcon() {
  if (iconShown_) return;
  iconShown_ = true;
  setWindowIcon(QIcon(QStringLiteral(":/ledcard/icon.png")));
}

void TForm1::ChooseLocalAddressNow() {
  if (!addressChoicePending_) return;
  addressChoicePending_ = false;
  if (addressChoice_ != nullptr) addressChoice_->ChooseAtStartup();
}

QRect TForm1::ScreenArea() const {
  if (environment_.screenArea) return environment_.screenArea();
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect();
}

QSize TForm1::FrameAllowance() const {
  const QSize frame = frameGeometry().size() - geometry().size();
  if (frame.width() > 0 || frame.height() > 0) return frame;
  return scale_.size(kFrameAllowanceWidth, kFrameAllowanceHeight);
}

void TForm1::FitOnScreen() {
  const QRect area = ScreenArea();
  if (area.isEmpty()) return;
  const QSize room = area.size() - FrameAllowance();
  resize(std::min(width(), room.width()), std::min(height(), room.height()));
  if (!isVisible()) return;
  // A window that grew past the screen's edge moves back onto it.
  const QRect frame(pos(), size() + FrameAllowance());
  const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
  const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
  if (QPoint(x, y) != pos()) move(x, y);
}

void TForm1::CentreOnScreen() {
  const QRect area = ScreenArea();
  if (area.isEmpty()) return;
  QRect frame(frameGeometry().topLeft(), size() + FrameAllowance());
  frame.moveCenter(area.center());
  // A window as large as the screen's room starts at its top left corner, title bar in sight.
  move(std::max(frame.left(), area.left()), std::max(frame.top(), area.top()));
}

bool TForm1::RestorePlacement() {
  const WindowPlacement& placement = settings_.placement;
  QTableView* list = devices_.lvModList;
  for (std::size_t column = 0; column < placement.columnWidths.size(); ++column) {
    list->setColumnWidth(static_cast<int>(column), scale_.px(placement.columnWidths[column]));
  }
  if (!placement.saved) return false;
  resize(Scaled(QSize(placement.width, placement.height), windowScale_));
  FitOnScreen();
  if (placement.maximized) setWindowState(windowState() | Qt::WindowMaximized);
  // A place whose title bar no screen of this run shows (a screen since taken away) is not
  // taken: the window is centred.
  const QRect titleBar(QPoint(placement.left, placement.top),
                       QSize(width(), FrameAllowance().height()));
  const QRect area = ScreenArea();
  const QRect shown = titleBar.intersected(area);
  if (shown.width() < std::min(titleBar.width(), scale_.px(kMinimumWidth) / 2) ||
      shown.height() < titleBar.height() / 2) {
    return false;
  }
  move(placement.left, placement.top);
  return true;
}

WindowPlacement TForm1::CurrentPlacement() const {
  WindowPlacement placement = settings_.placement;
  placement.saved = true;
  placement.maximized = isMaximized();
  // The place and size it takes when it is not maximized; the frame's corner, as move() takes.
  const QRect normal = placement.maximized ? normalGeometry() : geometry();
  const QPoint frameCorner = normal.topLeft() - (geometry().topLeft() - pos());
  placement.left = frameCorner.x();
  placement.top = frameCorner.y();
  const auto designed = [this](int pixels) {
    return static_cast<int>(std::lround(pixels / windowScale_));
  };
  placement.width = designed(normal.width());
  placement.height = designed(normal.height() - dnsGrowth_);
  // The columns as the operator left them; while the status of a write to several cards
  // shows they stand narrower for it, and the ones read at the start are kept.
  if (!devices_.model->statusColumnShown()) {
    placement.columnWidths.clear();
    for (int column = 0; column < DeviceListModel::ColumnCount; ++column) {
      placement.columnWidths.push_back(designed(devices_.lvModList->columnWidth(column)));
    }
  }
  return placement;
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (!settingsLoaded_) return;
  settings_.placement = CurrentPlacement();
  settings_.LgType = languages_.LgType();
  settings_.ServerIP = state_.LocalIP.toStdString();
  if (!environment_.saveSettings) return;
  if (const Status saved = environment_.saveSettings(settings_); !saved) {
    ShowMessage(nullptr, SettingsNotSavedText(saved.error()), windowTitle());
  }
}

// The operator's own words first; the system's reason (in English, as the system gives it)
// after them, since it says what to mend.
QString TForm1::SettingsNotSavedText(const Error& error) const {
  const char* key = error.kind == ErrorKind::SettingsFileUnreadable ? "item_settings_unreadable"
                                                                    : "item_settings_unwritable";
  return languages_.OwnText(key).arg(QString::fromStdString(error.path)) + QStringLiteral("\n\n") +
         QString::fromStdString(error.message);
}

}  // namespace ledcard::ui
