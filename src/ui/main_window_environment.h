#pragma once
// What the main window takes from the machine it runs on. The program passes the real
// services; tests pass their own.
#include <QRect>
#include <QString>
#include <functional>
#include <string>

#include "protocol/status.h"
#include "ui/window_settings.h"

namespace ledcard::ui {

struct MainWindowEnvironment {
  // Reads the settings at the first showing; `currentLocalIp` is ServerIP's default.
  std::function<WindowSettings(const QString& currentLocalIp)> loadSettings;
  // Writes them back at destruction; a failure is shown to the operator.
  std::function<Status(const WindowSettings& settings)> saveSettings;
  // The host's own address, taken at creation as LocalIP.
  std::function<QString()> lookupLocalAddress;
  // The user's three-letter language abbreviation, such as "CHS".
  std::function<std::string()> localeAbbreviation;
  // Designed pixels to screen pixels; see ScaleFactor.
  std::function<double()> scaleFactor;
  // The local address is chosen once the window has been painted; a window that is never
  // painted (started minimised) chooses after this long all the same.
  int addressChoiceFallbackMs = 300;
  // The part of the screen a window may take (the screen less its task bars); empty: the
  // window's screen's available geometry.
  std::function<QRect()> screenArea;
};

}  // namespace ledcard::ui
