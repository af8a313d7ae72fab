#include "app/settings_store.h"

#include <QDir>
#include <QFileInfo>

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

ui::WindowSettings LoadWindowSettings(const QString& path, const QString& currentLocalIp) {
  const ProfileFile file(path.toStdString());
  return ToWindow(LoadSettings(file, currentLocalIp.toStdString()));
}

Status SaveWindowSettings(const QString& path, const ui::WindowSettings& settings,
                          const ProfileFile::Writer& writer) {
  // The user's configuration folder may not exist yet; the program's own folder always does.
  QDir().mkpath(QFileInfo(path).absolutePath());
  ProfileFile file = writer ? ProfileFile(path.toStdString(), writer) : ProfileFile(path.toStdString());
  if (std::optional<std::string> failure = SaveSettings(file, FromWindow(settings))) {
    return Error{ErrorKind::Other, path.toStdString(), *failure};
  }
  return Status::Done();
}

}  // namespace ledcard::app
