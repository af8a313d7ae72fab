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
std::optional<std::string> SaveSettings(ProfileFile& file, const Settings& settings) {
  if (auto error = file.WriteInteger(kLgType, "LgType", settings.LgType)) return error;
  if (auto error = file.WriteString(kParams, "DeviceType", settings.DeviceType)) return error;
  if (auto error = file.WriteInteger(kParams, "CardColor", settings.CardColor)) return error;
  if (auto error = file.WriteInteger(kParams, "DHCP", settings.DHCP)) return error;
  if (auto error = file.WriteInteger(kParams, "SearchTimes", settings.SearchTimes)) return error;
  if (auto error = file.WriteBool(kIsShowMulNetCard, "IsShowMulNetCard", settings.IsShowMulNetCard)) {
    return error;
  }
  return file.WriteString(kServerIP, "ServerIP", settings.ServerIP);
}

}  // namespace ledcard::app
