/*
 * Turns failures around the settings file into error values with a finished English sentence.
 * Except for the last function, which rewords an error it is given, the public functions build
 * their text around the path and pass it with a kind to one shared helper. Where an errno is
 * known, its system text is followed by advice chosen from the same number.
 */
#include "app/core/settings_errors.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace ledcard::app {
namespace {

Error Make(ErrorKind kind, const std::string& path, std::string message) {
  return Error(kind, {}, std::move(message), path);
}

std::string ErrnoText(int errorNumber) { return std::generic_category().message(errorNumber); }

// Starts with a blank because it is joined directly to the path: a target of "b.ini" for the path
// "a.ini" gives " (a link to b.ini)".
std::string LinkNote(const std::string& path, const std::string& target) {
  return target.empty() || target == path ? std::string() : " (a link to " + target + ")";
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

Error SettingsNotAFileError(const std::string& path, std::string_view what) {
  return Make(ErrorKind::SettingsPathNotAFile, path,
              "the settings file " + path + " is " + std::string(what) +
                  ", not a file; move it away so that the settings can be kept there");
}

Error SettingsUnreadableError(const std::string& path, int errorNumber) {
  const bool permission = errorNumber == EACCES || errorNumber == EPERM;
  return Make(ErrorKind::SettingsFileUnreadable, path,
              "cannot read settings file " + path + ": " + ErrnoText(errorNumber) +
                  (permission ? "; the file must be readable by this user"
                              : "; check the disk it is on, or move the file away"));
}

// Shares its kind with the failed read above, so only the message tells the two apart.
Error SettingsTooLargeError(const std::string& path, std::uintmax_t bytes) {
  return Make(ErrorKind::SettingsFileUnreadable, path,
              "cannot read settings file " + path + ": it holds " + std::to_string(bytes) +
                  " bytes, more than a settings file ever does; move it away");
}

Error SettingsUnwritableError(const std::string& path, int errorNumber,
                              const std::string& target) {
  return Make(ErrorKind::SettingsFileUnwritable, path,
              "cannot write settings file " + path + LinkNote(path, target) + ": " +
                  ErrnoText(errorNumber) + UnwritableAdvice(errorNumber));
}

Error SettingsUnwritableError(const std::string& path, const std::string& reason,
                              const std::string& target) {
  return Make(ErrorKind::SettingsFileUnwritable, path,
              "cannot write settings file " + path + LinkNote(path, target) + ": " + reason);
}

Error SettingsEntryRefusedError(const std::string& path, const std::string& what) {
  return Make(ErrorKind::SettingsEntryRefused, path,
              "cannot write settings file " + path + ": " + what);
}

// Works on its own copy and changes only the message, so the kind and the rest stay those of the
// read error.
Error SettingsNotSavedError(Error readError) {
  readError.message = "settings not saved, the file was left as it is: " + readError.message;
  return readError;
}

}  // namespace ledcard::app
