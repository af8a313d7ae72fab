#pragma once
// The settings file on the disk: read whole, and written whole by replacing it atomically.
// Every failure comes back as an error value that names the file, never as an exception: the
// window starts with its defaults whatever stands at the settings path.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::app {

// The file's bytes; empty text for a file that does not exist yet (a first run). Errors:
// SettingsPathNotAFile, SettingsFileUnreadable.
using SettingsReader = std::function<Result<std::string>(const std::filesystem::path& path)>;
// Stores the whole new content of the file. Errors: SettingsFileUnwritable.
using SettingsWriter =
    std::function<Status(const std::filesystem::path& path, std::string_view content)>;

// How the program reaches the file; tests put their own reader or writer in.
struct SettingsFileAccess {
  SettingsReader read;   // empty: ReadSettingsFile
  SettingsWriter write;  // empty: WriteFileAtomically
};

// No settings file is this large; a larger one is refused rather than read into memory.
inline constexpr std::size_t kSettingsFileMaxBytes = 16 * 1024 * 1024;

// A missing file (or a link to nothing) reads as empty text. Something other than a regular
// file (a directory, a device, a pipe) is refused without opening it for long: a pipe would
// block the start.
Result<std::string> ReadSettingsFile(const std::filesystem::path& path);

// Writes `content` to a new file beside the file that `path` names, flushes it to disk and
// renames it over that file, so the file holds either its old or its new content. A symbolic
// link is followed to its target, which is replaced; the link stays a link. A file without
// write permission is refused like on Windows, where a read-only file cannot be replaced.
// On failure the file is untouched and the error names it.
Status WriteFileAtomically(const std::filesystem::path& path, std::string_view content);

// Where a write to `path` lands: the end of its chain of symbolic links (relative links are
// taken from the folder of the link), or `path` itself when it is no link. An error for a
// chain that loops.
Result<std::filesystem::path> FollowLinks(const std::filesystem::path& path);

// The path as the messages name it: UTF-8, whatever the system's own spelling.
std::string PathText(const std::filesystem::path& path);

}  // namespace ledcard::app
