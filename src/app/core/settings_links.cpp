// A settings file kept elsewhere through a symbolic link (a shared folder, a dotfiles
// repository) is written at the link's target: replacing the link by a file of its own would
// cut it off from what it points at.
#include <cerrno>
#include <filesystem>
#include <system_error>

#include "app/core/settings_disk.h"
#include "app/core/settings_errors.h"

namespace ledcard::app {
namespace {

// The kernel's own limit on links followed in one path lookup.
constexpr int kMaxLinksFollowed = 40;

}  // namespace

Result<std::filesystem::path> FollowLinks(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  fs::path current = path;
  for (int followed = 0; followed <= kMaxLinksFollowed; ++followed) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(current, error)) || error) return current;
    fs::path target = fs::read_symlink(current, error);
    if (error) return SettingsUnwritableError(path, error.value());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
  return SettingsUnwritableError(path, ELOOP);
}

}  // namespace ledcard::app
