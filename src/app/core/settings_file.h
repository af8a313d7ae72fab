#pragma once
// A Windows-style profile file: [Section] lines and key=value lines, names matched without
// regard to case. Reading never fails (defaults); every write replaces the file atomically.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/settings_disk.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::app {

class ProfileFile {
 public:
  // An empty profile for the file at `path`, stored by `writer` (empty: WriteFileAtomically).
  explicit ProfileFile(std::filesystem::path path, SettingsWriter writer = {});
  // A profile parsed from `text` as if it had been read from `path`.
  static ProfileFile FromText(std::filesystem::path path, std::string_view text,
                              SettingsWriter writer = {});
  // The file as it is on disk now (read through `access.read`), written through
  // `access.write`. A missing file is an empty profile; an error when the file is there and
  // cannot be read.
  static Result<ProfileFile> Open(std::filesystem::path path,
                                  const SettingsFileAccess& access = {});

  const std::filesystem::path& path() const { return path_; }

  // The value of the key in the section, without surrounding blanks; nothing when the section
  // or key is missing.
  std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
  // Decimal with optional sign; "0x"/"0X" (longer than two characters) or "$" hexadecimal;
  // anything else, or a missing key, gives the default.
  int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  // Read as an integer (default 1 for true, 0 for false); any non-zero number is true.
  bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;

  // Replaces the value in place, appends a missing key at the end of its section and a missing
  // section at the end of the file; every other line stays byte for byte. Hands the whole file
  // to the writer. On failure the profile in memory is as it was before, and the error
  // names the file.
  Status WriteString(std::string_view section, std::string_view key, std::string_view value);
  Status WriteInteger(std::string_view section, std::string_view key, int value);
  Status WriteBool(std::string_view section, std::string_view key, bool value);

  // The change a write makes, in memory only. Refuses (SettingsEntryRefused), changing
  // nothing, a section name with a "]" or a key with "=", a key that is empty or begins with
  // "[", or any line break.
  Status Update(std::string_view section, std::string_view key, std::string_view value);
  // The file's content as it stands in memory: every line that was read, byte for byte and with
  // its own line end, plus the changes made.
  std::string Render() const;
  // The line end that added lines get: the one most lines of the file end with ("\r\n" on a
  // tie with it), and "\r\n" for a file without any.
  const std::string& lineEnd() const { return lineEnd_; }

 private:
  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", "\r", or empty for a last line without one
  };
  struct SectionRange {
    std::size_t header;
    std::size_t end;  // one past its last line
  };

  ProfileFile(std::filesystem::path path, SettingsWriter writer, std::string_view text);
  void Parse(std::string_view text);
  std::optional<SectionRange> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const SectionRange& range, std::string_view key) const;
  void InsertLine(std::size_t position, std::string text);

  std::filesystem::path path_;
  SettingsWriter writer_;
  std::string byteOrderMark_;  // a UTF-8 mark before the first line, kept as it was
  std::vector<Line> lines_;
  std::string lineEnd_ = "\r\n";
};

// Reading a profile integer by the rules above; exposed for tests.
int ParseProfileInteger(std::string_view text, int defaultValue);

// The main window as the operator left it, kept in a section of this program's own,
// [LedcardWindow], after the tool's sections: Left, Top (screen pixels of the frame's top left
// corner), Width, Height (designed pixels: at 96 dpi, the DNS group hidden), Maximized, and
// ColumnWidths, the device list's four columns in designed pixels ("60,100,150,120").
struct WindowPlacement {
  bool saved = false;  // the file holds a size (Width and Height above 0)
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  std::vector<int> columnWidths;  // four, or none when the file holds no usable four
  bool operator==(const WindowPlacement&) const = default;
};

inline constexpr std::string_view kWindowPlacementSection = "LedcardWindow";

// The seven settings of the tool, and the window's placement.
struct Settings {
  int LgType = 0;
  std::string DeviceType;
  int CardColor = 3;
  int DHCP = 0;
  int SearchTimes = 60;
  bool IsShowMulNetCard = true;
  std::string ServerIP;  // the LocalIP to bind
  WindowPlacement placement;
  bool operator==(const Settings&) const = default;
};

// Reads LgType, DeviceType, CardColor, SearchTimes, ServerIP (default: currentLocalIp),
// IsShowMulNetCard, DHCP, and the window's placement.
Settings LoadSettings(const ProfileFile& file, std::string_view currentLocalIp);
// Writes LgType, DeviceType, CardColor, DHCP, SearchTimes, IsShowMulNetCard, ServerIP in this
// order, each as its own update, then the window's placement when it is saved; stops at the
// first failure and returns it.
Status SaveSettings(ProfileFile& file, const Settings& settings);

// The settings of the file at `path`: the defaults for what it lacks, and all of them for a
// file that is missing or cannot be read. Loading never fails and never throws.
Settings LoadSettingsFile(const std::filesystem::path& path, std::string_view currentLocalIp,
                          const SettingsFileAccess& access = {});
// Reads the file again, so that lines written to it during the run stay, then saves the
// settings into it (SaveSettings). A file that cannot be read is not written at all:
// replacing it would lose what it holds. Either way one error, naming the file.
Status SaveSettingsFile(const std::filesystem::path& path, const Settings& settings,
                        const SettingsFileAccess& access = {});

inline constexpr std::string_view kSettingsFileName = "SysCfg.ini";

}  // namespace ledcard::app
