// The first showing of the main window and its destruction: the settings are read, the
// window sized, the language decided and applied; at the end the settings are written back.
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>

#include "i18n/core/decide_language.h"
#include "ui/card_link.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/radio_group.h"
#include "ui/scale_factor.h"

namespace ledcard::ui {

void TForm1::FormShow() {
  // 1. The settings; LocalIP defaults to the address the host-name lookup gave at creation.
  settings_ = app::LoadSettingsFile(environment_.settingsPath.toStdString(),
                                    state_.LocalIP.toStdString());
  state_.LocalIP = QString::fromStdString(settings_.ServerIP);
  settingsLoaded_ = true;

  // 2. The DNS group shows only while the server is given by domain.
  ShowDnsPanel(false);

  // 3. Cards without the configuration-mode setting: the group is neither shown nor read.
  if (settings_.DHCP == 0) {
    panel_.rGCfg->setItemIndex(-1);
    panel_.rGCfg->hide();
    panel_.rGCfg->setEnabled(false);
    resize(width(), kHeightWithoutConfigGroup);
  }

  // 4. Designed at 96 dots per inch.
  windowScale_ = scale_.factor();
  resize(Scaled(size(), windowScale_));

  // 5. Only the Chinese variant of the user's locale is offered.
  menus_.menu_sub_simplechn->setVisible(false);
  menus_.menu_sub_traditionalchn->setVisible(false);
  const std::string abbreviation =
      environment_.localeAbbreviation ? environment_.localeAbbreviation() : std::string();
  const i18n::LanguageDecision decision = i18n::DecideLanguage(settings_.LgType, abbreviation);
  settings_.LgType = decision.language;
  menus_.menu_sub_simplechn->setVisible(decision.simplifiedVisible);
  menus_.menu_sub_traditionalchn->setVisible(decision.traditionalVisible);

  // 6.
  ApplyLanguage(settings_.LgType);

  // 7. The DNS fields and the configuration mode as the controls stand.
  cbDNSAddrClick();
  rGCfgClick();

  CentreOnScreen();

  // 8 to 10: the local address and the endpoint.
  if (link_ != nullptr) link_->ChooseLocalAddressAndBind();
}

void TForm1::CentreOnScreen() {
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  move(frame.topLeft());
}

void TForm1::FormDestroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (!settingsLoaded_) return;
  settings_.LgType = languages_.LgType();
  settings_.ServerIP = state_.LocalIP.toStdString();
  const QString path = environment_.settingsPath;
  // The user's configuration folder may not exist yet; the program's own folder always does.
  QDir().mkpath(QFileInfo(path).absolutePath());
  const app::SettingsFileAccess access{{}, environment_.settingsWriter};
  const Status saved = app::SaveSettingsFile(path.toStdString(), settings_, access);
  if (!saved) ShowMessage(nullptr, QString::fromStdString(saved.error().message));
}

}  // namespace ledcard::ui
