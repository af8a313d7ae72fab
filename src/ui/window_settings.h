#pragma once
// The seven settings the window holds for the whole run: read once when it is first shown,
// written back once when it is destroyed.
#include <string>

namespace ledcard::ui {

struct WindowSettings {
  int LgType = 0;          // 0 Simplified Chinese, 1 Traditional Chinese, 2 English
  std::string DeviceType;  // kept as it was read
  int CardColor = 3;       // 3: the pixel-colour list offers three entries, else two
  int DHCP = 0;            // 0: the configuration-mode group is hidden
  int SearchTimes = 60;    // seconds of a search, and its most requests
  bool IsShowMulNetCard = true;
  std::string ServerIP;    // the local address to bind (LocalIP)
  bool operator==(const WindowSettings&) const = default;
};

}  // namespace ledcard::ui
