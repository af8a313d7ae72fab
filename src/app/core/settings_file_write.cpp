// Replacing the settings file: the new content goes to a file of its own beside the target, is
// flushed to the disk and then renamed over the target, so a crash or a full disk leaves either
// the old file or the new one, never half of it.
#include <cerrno>
#include <filesystem>
#include <random>
#include <system_error>

#include "app/core/settings_disk.h"
#include "app/core/settings_errors.h"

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

// Where the write lands (`target`) and the name the operator knows (`path`), for the message.
struct WriteTarget {
  const std::filesystem::path& path;
  const std::filesystem::path& target;
  Error Failure(int errorNumber) const {
    return SettingsUnwritableError(path, errorNumber, target);
  }
};

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& path) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device random;
  std::string suffix = ".tmp-";
  for (int i = 0; i < 8; ++i) suffix += kDigits[random() % 16];
  std::filesystem::path name = path;
  name += suffix;
  return name;
}

// Windows refuses to replace a read-only file; a rename would replace it silently here, so an
// existing file without write permission is refused up front.
Status RefuseReadOnlyTarget(const WriteTarget& where) {
  std::error_code error;
  const auto status = std::filesystem::status(where.target, error);
  if (error || !std::filesystem::exists(status)) return Status::Done();
  using std::filesystem::perms;
  const bool writable =
      (status.permissions() & (perms::owner_write | perms::group_write | perms::others_write)) !=
      perms::none;
#ifndef _WIN32
  if (writable && ::access(where.target.c_str(), W_OK) != 0) return where.Failure(errno);
#endif
  if (!writable) return where.Failure(EACCES);
  return Status::Done();
}

#ifdef _WIN32

std::string LastErrorText() {
  return std::system_category().message(static_cast<int>(GetLastError()));
}

Status WriteAndReplace(const WriteTarget& where, std::string_view content) {
  const std::filesystem::path& target = where.target;
  const std::filesystem::path temporary = TemporaryNameBeside(where.target);
  {
    errno = 0;
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    // The C runtime's reason: a folder that is missing or is a file is not a refusal.
    if (!out) return where.Failure(errno != 0 ? errno : EACCES);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return where.Failure(EIO);
    }
  }
  if (!MoveFileExW(temporary.c_str(), target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    const std::string reason = LastErrorText();
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return SettingsUnwritableError(where.path, reason, where.target);
  }
  return Status::Done();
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
void SyncDirectoryOf(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  const std::filesystem::path directory = parent.empty() ? std::filesystem::path(".") : parent;
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

Status WriteAndReplace(const WriteTarget& where, std::string_view content) {
  const std::filesystem::path& path = where.target;
  struct stat existing {};
  const bool targetExists = ::stat(path.c_str(), &existing) == 0;

  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    temporary = TemporaryNameBeside(path);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return where.Failure(errno);

  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    return where.Failure(error);
  };
  // The new file takes over the old one's permissions; a first file gets the umask's.
  if (targetExists && ::fchmod(fd, existing.st_mode & 07777) != 0) return fail(errno);
  if (!WriteAll(fd, content)) return fail(errno);
  if (::fsync(fd) != 0) return fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return where.Failure(error);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return where.Failure(error);
  }
  SyncDirectoryOf(path);
  return Status::Done();
}

#endif

}  // namespace

Status WriteFileAtomically(const std::filesystem::path& path, std::string_view content) {
  const Result<std::filesystem::path> target = FollowLinks(path);
  if (!target) return target.error();
  const WriteTarget where{path, target.value()};
  if (Status refusal = RefuseReadOnlyTarget(where); !refusal) return refusal;
  return WriteAndReplace(where, content);
}

}  // namespace ledcard::app
