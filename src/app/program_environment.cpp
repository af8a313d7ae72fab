#include "app/program_environment.h"

#include "app/app_log.h"
#include "app/settings_location.h"
#include "app/settings_store.h"
#include "app/user_locale.h"
#include "net/adapters.h"
#include "net/local_address.h"
#include "ui/scale_factor.h"

namespace ledcard::app {

ui::MainWindowEnvironment ProgramEnvironment() {
  ui::MainWindowEnvironment environment;
  const QString path = SettingsFilePathForThisProgram();
  environment.loadSettings = [path](const QString& currentLocalIp) {
    return LoadWindowSettings(path, currentLocalIp);
  };
  environment.saveSettings = [path](const ui::WindowSettings& settings) {
    Status saved = SaveWindowSettings(path, settings);
    if (saved) qCDebug(lcLedcardApp).noquote() << "settings written to" << path;
    return saved;
  };
  environment.lookupLocalAddress = [] { return net::LookupLocalAddress(); };
  environment.localeAbbreviation = [] { return LocaleAbbreviation(); };
  environment.scaleFactor = [] { return ui::ScaleFactor(); };
  return environment;
}

ui::NetworkEnvironment ProgramNetworkEnvironment() {
  ui::NetworkEnvironment environment;
  environment.enumerateAdapters = [] { return net::EnumerateAdapters(); };
  environment.lookupLocalAddress = [] { return net::LookupLocalAddress(); };
  return environment;
}

}  // namespace ledcard::app
