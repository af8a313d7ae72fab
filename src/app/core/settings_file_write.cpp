// Replacing the settings file: the new content goes to a file of its own beside the target, is
// flushed to the disk and then renamed over the target, so a crash or a full disk leaves either
// the old file or the new one, never half of it.
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "app/core/settings_file.h"

#ifdef _WIN32
#include <fstream>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ledcard::app {
namespace {

std::string FailureFor(const std::string& path, const std::string& reason) {
  return "cannot write settings file " + path + ": " + reason;
}

std::string ErrnoText(int error) { return std::generic_category().message(error); }

std::string TemporaryNameBeside(const std::string& path) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  std::string name = path + ".tmp-";
  for (int i = 0; i < 8; ++i) name += kDigits[random() % 16];
  return name;
}

// Windows refuses to replace a read-only file; a rename would replace it silently here, so an
// existing file without write permission is refused up front.
std::optional<std::string> RefuseReadOnlyTarget(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return std::nullopt;
  using std::filesystem::perms;
  const bool writable =
      (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) !=
      perms::none;
#ifndef _WIN32
  if (writable && ::access(path.c_str(), W_OK) != 0) return FailureFor(path, ErrnoText(errno));
#endif
  if (!writable) return FailureFor(path, ErrnoText(EACCES));
  return std::nullopt;
}

#ifdef _WIN32

std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

std::optional<std::string> WriteAndReplace(const std::string& path, std::string_view content) {
  const std::filesystem::path target(path);
  const std::filesystem::path temporary(TemporaryNameBeside(path));
  {
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The C runtime's reason: a folder that is missing or is a file is not a refusal.
    if (!out) return FailureFor(path, ErrnoText(errno != 0 ? errno : EACCES));
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      out.close();
      std::filesystem::remove(temporary);
      return FailureFor(path, ErrnoText(EIO));
    }
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string reason = LastErrorText();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return FailureFor(path, reason);
  }
  return std::nullopt;
}

#else

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// The rename is only durable once the directory entry itself reaches the disk.
void SyncDirectoryOf(const std::string& path) {
  std::string directory = std::filesystem::path(path).parent_path().string();
  if (directory.empty()) directory = ".";
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::optional<std::string> WriteAndReplace(const std::string& path, std::string_view content) {
  struct stat existing {};
  const bool targetExists = ::stat(path.c_str(), &existing) == 0;

  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryNameBeside(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return FailureFor(path, ErrnoText(errno));

  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return FailureFor(path, ErrnoText(error));
  };
  // The new file takes over the old one's permissions; a first file gets the umask's.
  if (targetExists && ::fchmod(fd, existing.st_mode & 07777) != 0) return fail(errno);
  if (!WriteAll(fd, content)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return FailureFor(path, ErrnoText(error));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return FailureFor(path, ErrnoText(error));
  }
  SyncDirectoryOf(path);
  return std::nullopt;
}

#endif

}  // namespace

std::optional<std::string> WriteFileAtomically(const std::string& path, std::string_view content) {
  if (auto refusal = RefuseReadOnlyTarget(path)) return refusal;
  return WriteAndReplace(path, content);
}

}  // namespace ledcard::app
