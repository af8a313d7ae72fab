#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/core/settings_errors.h"
#include "app/core/settings_file.h"

namespace ledcard::app {
namespace {

constexpr std::string_view kLgType = "LgType";
constexpr std::string_view kParams = "Params";
constexpr std::string_view kIsShowMulNetCard = "IsShowMulNetCard";
constexpr std::string_view kServerIP = "ServerIP";

constexpr int kColumns = 4;
constexpr int kLargestColumn = 10000;

std::vector<int> ColumnWidths(const std::string& text) {
  std::vector<int> widths;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    std::string_view item = std::string_view(text).substr(start, comma - start);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    const int width = ParseProfileInteger(item, 0);
    if (width <= 0 || width > kLargestColumn) return {};
    widths.push_back(width);
    start = comma + 1;
  }
  return widths.size() == kColumns ? widths : std::vector<int>{};
}

std::string ColumnWidthsText(const std::vector<int>& widths) {
  std::string text;
  for (int width : widths) text += (text.empty() ? "" : ",") + std::to_string(width);
  return text;
}

WindowPlacement LoadPlacement(const ProfileFile& file) {
  const std::string_view section = kWindowPlacementSection;
  WindowPlacement placement;
  placement.width = file.ReadInteger(section, "Width", 0);
  placement.height = file.ReadInteger(section, "Height", 0);
  placement.saved = placement.width > 0 && placement.height > 0;
  if (!placement.saved) placement.width = placement.height = 0;
  placement.left = file.ReadInteger(section, "Left", 0);
  placement.top = file.ReadInteger(section, "Top", 0);
  placement.maximized = file.ReadBool(section, "Maximized", false);
  placement.columnWidths = ColumnWidths(file.ReadString(section, "ColumnWidths").value_or(""));
  return placement;
}

Status SavePlacement(ProfileFile& file, const WindowPlacement& placement) {
  const std::string_view section = kWindowPlacementSection;
  const std::pair<std::string_view, int> numbers[] = {{"Left", placement.left},
                                                      {"Top", placement.top},
                                                      {"Width", placement.width},
                                                      {"Height", placement.height}};
  for (const auto& [key, value] : numbers) {
    if (Status s = file.WriteInteger(section, key, value); !s) return s;
  }
  if (Status s = file.WriteBool(section, "Maximized", placement.maximized); !s) return s;
  if (placement.columnWidths.size() != kColumns) return Status::Done();
  return file.WriteString(section, "ColumnWidths", ColumnWidthsText(placement.columnWidths));
}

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
  settings.placement = LoadPlacement(file);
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
  if (Status s = file.WriteString(kServerIP, "ServerIP", settings.ServerIP); !s) return s;
  // The window's own section comes after the tool's, and only once a window has been placed.
  if (!settings.placement.saved) return Status::Done();
  return SavePlacement(file, settings.placement);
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
