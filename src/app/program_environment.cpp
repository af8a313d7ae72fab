#include "app/program_environment.h"

#include "app/settings_location.h"
#include "app/user_locale.h"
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

}  // namespace ledcard::app
