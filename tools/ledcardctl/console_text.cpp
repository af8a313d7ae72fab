#include "console_text.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <string>
#endif

namespace ledcard::ctl {

#ifdef _WIN32

namespace {

HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t handle = _get_osfhandle(_fileno(stream));
  if (handle == -1) return nullptr;
  DWORD mode = 0;
  return GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0
             ? reinterpret_cast<HANDLE>(handle)
             : nullptr;
}

// Older consoles refuse a single write of more than about 64 KiB.
constexpr std::size_t kCharactersPerWrite = 8192;

}  // namespace

bool IsConsole(std::FILE* stream) {
  // Asked once: a fleet's rows to a pipe cost no system call each.
  static const bool outputIsConsole = ConsoleOf(stdout) != nullptr;
  static const bool errorIsConsole = ConsoleOf(stderr) != nullptr;
  if (stream == stdout) return outputIsConsole;
  if (stream == stderr) return errorIsConsole;
  return ConsoleOf(stream) != nullptr;
}

bool WriteToConsole(std::FILE* stream, std::string_view utf8) {
  if (std::fflush(stream) != 0) return false;
  const HANDLE console = ConsoleOf(stream);
  if (console == nullptr) {
    errno = EBADF;
    return false;
  }
  if (utf8.empty()) return true;
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), length);
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t count = std::min(kCharactersPerWrite, text.size() - at);
    // A character beyond the first plane is two UTF-16 units: never split between writes.
    if (at + count < text.size() && IS_HIGH_SURROGATE(text[at + count - 1])) --count;
    DWORD written = 0;
    if (WriteConsoleW(console, text.data() + at, static_cast<DWORD>(count), &written, nullptr) ==
            0 ||
        written == 0) {
      errno = EIO;
      return false;
    }
    at += written;
  }
  return true;
}

#else

bool IsConsole(std::FILE*) { return false; }

bool WriteToConsole(std::FILE*, std::string_view) {
  errno = ENOTTY;
  return false;
}

#endif

}  // namespace ledcard::ctl
