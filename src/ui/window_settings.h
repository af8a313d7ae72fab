#pragma once
// The seven settings the window holds for the whole run, and its placement: read once when
// it is first shown, written back once when it is destroyed.
#include <string>
#include <vector>

namespace ledcard::ui {

// The main window as the operator left it: the frame's top left corner in screen pixels, the
// size in designed pixels (the DNS group hidden), the device list's four column widths in
// designed pixels. `saved` false: the window as designed, centred.
struct WindowPlacement {
  bool saved = false;
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  std::vector<int> columnWidths;
  bool operator==(const WindowPlacement&) const = default;
};

struct WindowSettings {
  int LgType = 0;          // 0 Simplified Chinese, 1 Traditional Chinese, 2 English
  std::string DeviceType;  // kept as it was read
  int CardColor = 3;       // 3: the pixel-colour list offers three entries, else two
  int DHCP = 0;            // 0: the configuration-mode group is hidden
  int SearchTimes = 60;    // seconds of a search, and its most requests
  bool IsShowMulNetCard = true;
  std::string ServerIP;  // the local address to bind (LocalIP)
  WindowPlacement placement;
  bool operator==(const WindowSettings&) const = default;
};

}  // namespace ledcard::ui
