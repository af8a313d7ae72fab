#pragma once
// The window's settings on disk: SysCfg.ini read at the first showing and written back at the
// end of the run, through the profile-file codec.
#include <QString>

#include "app/core/settings_disk.h"
#include "protocol/status.h"
#include "ui/window_settings.h"

namespace ledcard::app {

ui::WindowSettings LoadWindowSettings(const QString& path, const QString& currentLocalIp,
                                      const SettingsFileAccess& access = {});
Status SaveWindowSettings(const QString& path, const ui::WindowSettings& settings,
                          const SettingsFileAccess& access = {});

}  // namespace ledcard::app
