#include "app/settings_store.h"

#include <QDir>
#include <QFileInfo>

#include "app/core/settings_file.h"
#include "common/native_path.h"

namespace ledcard::app {

namespace {

ui::WindowSettings ToWindow(const Settings& s) {
  return ui::WindowSettings{s.LgType, s.DeviceType, s.CardColor, s.DHCP,
                            s.SearchTimes, s.IsShowMulNetCard, s.ServerIP};
}

Settings FromWindow(const ui::WindowSettings& s) {
  return Settings{s.LgType, s.DeviceType, s.CardColor, s.DHCP,
                  s.SearchTimes, s.IsShowMulNetCard, s.ServerIP};
}

}  // namespace

ui::WindowSettings LoadWindowSettings(const QString& path, const QString& currentLocalIp,
                                      const SettingsFileAccess& access) {
  return ToWindow(LoadSettingsFile(NativePath(path), currentLocalIp.toStdString(), access));
}

Status SaveWindowSettings(const QString& path, const ui::WindowSettings& settings,
                          const SettingsFileAccess& access) {
  // The user's configuration folder may not exist yet; the program's own folder always does.
  QDir().mkpath(QFileInfo(path).absolutePath());
  return SaveSettingsFile(NativePath(path), FromWindow(settings), access);
}

}  // namespace ledcard::app
