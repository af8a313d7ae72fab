#include "app/core/settings_errors.h"

#include "app/core/settings_disk.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace ledcard::app {
namespace {

Error Make(ErrorKind kind, const std::filesystem::path& path, std::string message) {
  return Error(kind, {}, std::move(message), PathText(path));
}

std::string ErrnoText(int errorNumber) { return std::generic_category().message(errorNumber); }

std::string LinkNote(const std::filesystem::path& path, const std::filesystem::path& target) {
  if (target.empty() || target == path) return {};
  return " (a link to " + PathText(target) + ")";
}

// Each advice brings its own "; " to follow the errno text, so an errno without advice adds
// nothing and leaves no stray punctuation.
std::string UnwritableAdvice(int errorNumber) {
  switch (errorNumber) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "; the file and its folder must be writable by this user";
    case ENOSPC:
#ifdef EDQUOT
    // EDQUOT is not defined on every platform, hence the guard.
    case EDQUOT:
#endif
      return "; free some space on its disk";
    case ENOENT:
      return "; its folder must exist";
    case ENOTDIR:
      return "; a part of its folder path is a file, not a folder";
    default:
      return {};
  }
}

}  // namespace

std::string PathText(const std::filesystem::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

Error SettingsNotAFileError(const std::filesystem::path& path, std::string_view what) {
  return Make(ErrorKind::SettingsPathNotAFile, path,
              "the settings file " + PathText(path) + " is " + std::string(what) +
                  ", not a file; move it away so that the settings can be kept there");
}

Error SettingsUnreadableError(const std::filesystem::path& path, int errorNumber) {
  const bool permission = errorNumber == EACCES || errorNumber == EPERM;
  return Make(ErrorKind::SettingsFileUnreadable, path,
              "cannot read settings file " + PathText(path) + ": " + ErrnoText(errorNumber) +
                  (permission ? "; the file must be readable by this user"
                              : "; check the disk it is on, or move the file away"));
}

Error SettingsTooLargeError(const std::filesystem::path& path, std::uintmax_t bytes) {
  return Make(ErrorKind::SettingsFileUnreadable, path,
              "cannot read settings file " + PathText(path) + ": it holds " +
                  std::to_string(bytes) +
                  " bytes, more than a settings file ever does; move it away");
}

Error SettingsUnwritableError(const std::filesystem::path& path, int errorNumber,
                              const std::filesystem::path& target) {
  return Make(ErrorKind::SettingsFileUnwritable, path,
              "cannot write settings file " + PathText(path) + LinkNote(path, target) + ": " +
                  ErrnoText(errorNumber) + UnwritableAdvice(errorNumber));
}

Error SettingsUnwritableError(const std::filesystem::path& path, const std::string& reason,
                              const std::filesystem::path& target) {
  return Make(
      ErrorKind::SettingsFileUnwritable, path,
      "cannot write settings file " + PathText(path) + LinkNote(path, target) + ": " + reason);
}

Error SettingsEntryRefusedError(const std::filesystem::path& path, const std::string& what) {
  return Make(ErrorKind::SettingsEntryRefused, path,
              "cannot write settings file " + PathText(path) + ": " + what);
}

// Works on its own copy and changes only the message, so the kind and the rest stay those of the
// read error.
Error SettingsNotSavedError(Error readError) {
  readError.message = "settings not saved, the file was left as it is: " + readError.message;
  return readError;
}

}  // namespace ledcard::app
