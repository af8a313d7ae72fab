#pragma once
// The settings file's errors. Each carries its kind and the file's path, so that the window can
// word it in the language in force, and an English message that names the file and says what
// would set it right, for the languages and scripts that have no wording of their own.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "protocol/result.h"

namespace ledcard::app {

// `what` is the kind of thing found there, such as "a directory".
Error SettingsNotAFileError(const std::filesystem::path& path, std::string_view what);
// `errorNumber` is the errno of the failed read.
Error SettingsUnreadableError(const std::filesystem::path& path, int errorNumber);
Error SettingsTooLargeError(const std::filesystem::path& path, std::uintmax_t bytes);
// `target` is where a link at `path` leads; empty, or equal to `path`, when it is no link.
Error SettingsUnwritableError(const std::filesystem::path& path, int errorNumber,
                              const std::filesystem::path& target = {});
// With the system's own reason text, where there is no errno (Windows).
Error SettingsUnwritableError(const std::filesystem::path& path, const std::string& reason,
                              const std::filesystem::path& target = {});
// `what` says which name or value could not stand in the file.
Error SettingsEntryRefusedError(const std::filesystem::path& path, const std::string& what);
// A read error as the save reports it: the file was left as it was.
Error SettingsNotSavedError(Error readError);

}  // namespace ledcard::app
