#include <utility>

#include "app/core/settings_errors.h"
#include "app/core/settings_file.h"

namespace ledcard::app {
namespace {

constexpr std::string_view kLgType = "LgType";
constexpr std::string_view kParams = "Params";
constexpr std::string_view kIsShowMulNetCard = "IsShowMulNetCard";
constexpr std::string_view kServerIP = "ServerIP";

}  // namespace

Settings LoadSettings(const ProfileFile& file, std::string_view currentLocalIp) {
  Settings settings;
  settings.LgType = file.ReadInteger(kLgType, "LgType", 0);
  settings.DeviceType = file.ReadString(kParams, "DeviceType").value_or(std::string());
  settings.CardColor = file.ReadInteger(kParams, "CardColor", 3);
  settings.SearchTimes = file.ReadInteger(kParams, "SearchTimes", 60);
  settings.ServerIP = file.ReadString(kServerIP, "ServerIP").value_or(std::string(currentLocalIp));
  settings.IsShowMulNetCard = file.ReadBool(kIsShowMulNetCard, "IsShowMulNetCard", true);
  settings.DHCP = file.ReadInteger(kParams, "DHCP", 0);
  return settings;
}

// The order decides the layout of a first file: [LgType], [Params], [IsShowMulNetCard],
// [ServerIP].
Status SaveSettings(ProfileFile& file, const Settings& settings) {
  if (Status s = file.WriteInteger(kLgType, "LgType", settings.LgType); !s) return s;
  if (Status s = file.WriteString(kParams, "DeviceType", settings.DeviceType); !s) return s;
  if (Status s = file.WriteInteger(kParams, "CardColor", settings.CardColor); !s) return s;
  if (Status s = file.WriteInteger(kParams, "DHCP", settings.DHCP); !s) return s;
  if (Status s = file.WriteInteger(kParams, "SearchTimes", settings.SearchTimes); !s) return s;
  if (Status s = file.WriteBool(kIsShowMulNetCard, "IsShowMulNetCard", settings.IsShowMulNetCard);
      !s) {
    return s;
  }
  return file.WriteString(kServerIP, "ServerIP", settings.ServerIP);
}

Settings LoadSettingsFile(const std::filesystem::path& path, std::string_view currentLocalIp,
                          const SettingsFileAccess& access) {
  const Result<ProfileFile> file = ProfileFile::Open(path, access);
  return file ? LoadSettings(file.value(), currentLocalIp)
              : LoadSettings(ProfileFile(path), currentLocalIp);
}

Status SaveSettingsFile(const std::filesystem::path& path, const Settings& settings,
                        const SettingsFileAccess& access) {
  Result<ProfileFile> file = ProfileFile::Open(path, access);
  if (!file) return SettingsNotSavedError(file.error());
  return SaveSettings(file.value(), settings);
}

}  // namespace ledcard::app
