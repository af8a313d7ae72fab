#include "app/settings_store.h"

#include <QDir>
#include <QFileInfo>

#include "app/core/settings_file.h"
#include "common/native_path.h"

namespace ledcard::app {

namespace {

// The window's record and the codec's hold the same values under the same names.
template <class To, class ToPlacement, class From>
To Copied(const From& s) {
  const auto& p = s.placement;
  return To{s.LgType,
            s.DeviceType,
            s.CardColor,
            s.DHCP,
            s.SearchTimes,
            s.IsShowMulNetCard,
            s.ServerIP,
            ToPlacement{p.saved, p.left, p.top, p.width, p.height, p.maximized, p.columnWidths}};
}

ui::WindowSettings ToWindow(const Settings& s) {
  return Copied<ui::WindowSettings, ui::WindowPlacement>(s);
}

Settings FromWindow(const ui::WindowSettings& s) { return Copied<Settings, WindowPlacement>(s); }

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
