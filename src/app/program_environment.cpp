#include "app/program_environment.h"

#include <QThread>

#include "app/settings_location.h"
#include "app/user_locale.h"
#include "net/adapters.h"
#include "net/local_address.h"
#include "ui/scale_factor.h"

namespace ledcard::app {

ui::MainWindowEnvironment ProgramEnvironment() {
  ui::MainWindowEnvironment environment;
  environment.settingsPath = SettingsFilePathForThisProgram();
  environment.lookupLocalAddress = [] { return net::LookupLocalAddress(); };
  environment.localeAbbreviation = [] { return LocaleAbbreviation(); };
  environment.scaleFactor = [] { return ui::ScaleFactor(); };
  return environment;
}

ui::CardSessionEnvironment ProgramNetworkEnvironment() {
  ui::CardSessionEnvironment environment;
  environment.enumerateAdapters = [] { return net::EnumerateAdapters(); };
  environment.lookupLocalAddress = [] { return net::LookupLocalAddress(); };
  environment.wait = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
  return environment;
}

}  // namespace ledcard::app
