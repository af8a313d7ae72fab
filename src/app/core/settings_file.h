#pragma once
// A Windows-style profile file: [Section] lines and key=value lines, names matched without
// regard to case. Reading never fails (defaults); every write replaces the file atomically.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledcard::app {

class ProfileFile {
 public:
  // Reads the file if it exists; a missing or unreadable file is an empty profile.
  explicit ProfileFile(std::string path);

  const std::string& path() const { return path_; }

  // The value of the key in the section; nothing when the section or key is missing.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  // Decimal with optional sign; "0x"/"0X" (longer than two characters) or "$" hexadecimal;
  // anything else, or a missing key, gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // Read as an integer (default 1 for true, 0 for false); any non-zero number is true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Replaces the value in place, appends a missing key at the end of its section and a missing
  // section at the end of the file; every other line stays byte for byte. Writes the whole file
  // beside the target and renames it over, so a crash never leaves half a file. On failure
  // returns a message that names the file, and the file is unchanged.
  std::optional<std::string> WriteString(std::string_view section, std::string_view key,
                                         std::string_view value);
  std::optional<std::string> WriteInteger(std::string_view section, std::string_view key,
                                          int value);
  std::optional<std::string> WriteBool(std::string_view section, std::string_view key,
                                       bool value);

 private:
  std::string path_;
  std::vector<std::string> lines_;  // without their line ends
  std::string lineEnd_ = "\r\n";    // kept from the file when it had one
};

// Reading a profile integer by the rules above; exposed for tests.
int ParseProfileInteger(std::string_view text, int defaultValue);

// The seven settings of the tool.
struct Settings {
  int LgType = 0;
  std::string DeviceType;
  int CardColor = 3;
  int DHCP = 0;
  int SearchTimes = 60;
  bool IsShowMulNetCard = true;
  std::string ServerIP;  // the LocalIP to bind
};

// Reads LgType, DeviceType, CardColor, SearchTimes, ServerIP (default: currentLocalIp),
// IsShowMulNetCard, DHCP.
Settings LoadSettings(const ProfileFile& file, std::string_view currentLocalIp);
// Writes LgType, DeviceType, CardColor, DHCP, SearchTimes, IsShowMulNetCard, ServerIP in this
// order, each as its own update; stops at the first failure and returns its message.
std::optional<std::string> SaveSettings(ProfileFile& file, const Settings& settings);

inline constexpr std::string_view kSettingsFileName = "SysCfg.ini";

}  // namespace ledcard::app
