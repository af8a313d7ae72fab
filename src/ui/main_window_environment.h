#pragma once
// What the main window takes from the machine it runs on. The program passes the real
// services; tests pass their own.
#include <QString>
#include <functional>
#include <string>

#include "app/core/settings_file.h"

namespace ledcard::ui {

struct MainWindowEnvironment {
  // The settings file, read at the first showing and written at destruction.
  QString settingsPath;
  // Stores the whole settings file; empty: replace it atomically on disk.
  app::SettingsWriter settingsWriter;
  // The host's own address, taken at creation as LocalIP.
  std::function<QString()> lookupLocalAddress;
  // The user's three-letter language abbreviation, such as "CHS".
  std::function<std::string()> localeAbbreviation;
  // Designed pixels to screen pixels; see ScaleFactor.
  std::function<double()> scaleFactor;
};

}  // namespace ledcard::ui
