// Reading the settings file without ever throwing: a directory, a device, a pipe or a read
// error at the settings path is an error value, and the window starts with its defaults.
#include <cerrno>
#include <utility>

#include "app/core/settings_disk.h"
#include "app/core/settings_errors.h"

#ifdef _WIN32
#include <cstdio>
#include <filesystem>
#include <system_error>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledcard::app {

#ifdef _WIN32

Result<std::string> ReadSettingsFile(const std::filesystem::path& path) {
  namespace fs = std::filesystem;
  const fs::path& file = path;
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  if (status.type() == fs::file_type::not_found) return std::string();
  if (error) return SettingsUnreadableError(path, error.value());
  if (fs::is_directory(status)) return SettingsNotAFileError(path, "a directory");
  if (!fs::is_regular_file(status)) return SettingsNotAFileError(path, "not a regular file");
  const std::uintmax_t size = fs::file_size(file, error);
  if (!error && size > kSettingsFileMaxBytes) return SettingsTooLargeError(path, size);

  std::FILE* in = _wfopen(file.c_str(), L"rb");
  if (in == nullptr) return SettingsUnreadableError(path, errno);
  std::string text;
  char buffer[16384];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
    text.append(buffer, got);
    if (text.size() > kSettingsFileMaxBytes) break;
  }
  const bool failed = std::ferror(in) != 0;
  std::fclose(in);
  if (failed) return SettingsUnreadableError(path, EIO);
  if (text.size() > kSettingsFileMaxBytes) return SettingsTooLargeError(path, text.size());
  return text;
}

#else

namespace {

const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a regular file";
}

// Nothing stands at the path: the file does not exist, a link leads nowhere, or a part of the
// folder path is a file. The write then says what stops it.
bool NothingThere(int errorNumber) { return errorNumber == ENOENT || errorNumber == ENOTDIR; }

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

Result<std::string> ReadSettingsFile(const std::filesystem::path& path) {
  // Looked at before it is opened, so that no device or pipe is ever opened.
  struct stat before {};
  if (::stat(path.c_str(), &before) != 0) {
    if (NothingThere(errno)) return std::string();
    return SettingsUnreadableError(path, errno);
  }
  if (!S_ISREG(before.st_mode)) return SettingsNotAFileError(path, KindOfNonFile(before.st_mode));

  // Non-blocking and checked again once open: the path may have changed in between.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) {
    if (NothingThere(errno)) return std::string();
    return SettingsUnreadableError(path, errno);
  }
  struct stat opened {};
  if (::fstat(fd.get(), &opened) != 0) return SettingsUnreadableError(path, errno);
  if (!S_ISREG(opened.st_mode)) return SettingsNotAFileError(path, KindOfNonFile(opened.st_mode));
  const auto size = static_cast<std::uintmax_t>(opened.st_size);
  if (size > kSettingsFileMaxBytes) return SettingsTooLargeError(path, size);

  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  char buffer[16384];
  for (;;) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return SettingsUnreadableError(path, errno);
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // A file that grows while it is read is still held to the limit.
    if (text.size() > kSettingsFileMaxBytes) return SettingsTooLargeError(path, text.size());
  }
  return text;
}

#endif

}  // namespace ledcard::app
