#pragma once
// A Windows-style profile file: [Section] lines and key=value lines, names matched without
// regard to case. Reading never fails (defaults); every write replaces the file atomically.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ledcard::app {

class ProfileFile {
 public:
  // Stores the whole new content of the file at `path`; nothing on success, otherwise a message
  // that names the file. The default replaces the file atomically (WriteFileAtomically).
  using Writer =
      std::function<std::optional<std::string>(const std::string& path, std::string_view content)>;

  // Reads the file if it exists; a missing or unreadable file is an empty profile.
  explicit ProfileFile(std::string path);
  ProfileFile(std::string path, Writer writer);
  // A profile parsed from `text` as if it had been read from `path`.
  static ProfileFile FromText(std::string path, std::string_view text, Writer writer = {});

  const std::string& path() const { return path_; }

  // The value of the key in the section, without surrounding blanks; nothing when the section
  // or key is missing.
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

  // The change a write makes, in memory only. Fails, changing nothing, for a section name with a
  // "]" or a key with "=", a key that is empty or begins with "[", or any line break.
  std::optional<std::string> Update(std::string_view section, std::string_view key,
                                    std::string_view value);
  // The file's content as it stands in memory: every line that was read, byte for byte and with
  // its own line end, plus the changes made.
  std::string Render() const;

 private:
  struct Line {
    std::string text;
    std::string end;  // "\r\n", "\n", "\r", or empty for a last line without one
  };
  struct SectionRange {
    std::size_t header;
    std::size_t end;  // one past its last line
  };

  ProfileFile(std::string path, Writer writer, std::string_view text);
  void Parse(std::string_view text);
  std::optional<SectionRange> FindSection(std::string_view section) const;
  std::optional<std::size_t> FindKey(const SectionRange& range, std::string_view key) const;
  void InsertLine(std::size_t position, std::string text);
  std::string Failure(std::string_view reason) const;

  std::string path_;
  Writer writer_;
  std::string byteOrderMark_;      // a UTF-8 mark before the first line, kept as it was
  std::vector<Line> lines_;
  std::string lineEnd_ = "\r\n";   // for new lines: the file's first line end, if it had one
};

// Writes `content` to a new file beside `path`, flushes it to disk and renames it over `path`,
// so the file holds either its old or its new content. A file without write permission is
// refused like on Windows, where a read-only file cannot be replaced. On failure the file is
// untouched and the message names it: "cannot write settings file <path>: <reason>".
std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view content);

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
  bool operator==(const Settings&) const = default;
};

// Reads LgType, DeviceType, CardColor, SearchTimes, ServerIP (default: currentLocalIp),
// IsShowMulNetCard, DHCP.
Settings LoadSettings(const ProfileFile& file, std::string_view currentLocalIp);
// Writes LgType, DeviceType, CardColor, DHCP, SearchTimes, IsShowMulNetCard, ServerIP in this
// order, each as its own update; stops at the first failure and returns its message.
std::optional<std::string> SaveSettings(ProfileFile& file, const Settings& settings);

inline constexpr std::string_view kSettingsFileName = "SysCfg.ini";

}  // namespace ledcard::app
