#include "common/open_file_limit.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace ledcard::tools {

std::optional<OpenFileLimit> CurrentOpenFileLimit() {
#ifdef Q_OS_UNIX
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  return OpenFileLimit{static_cast<std::uint64_t>(limit.rlim_cur),
                       static_cast<std::uint64_t>(limit.rlim_max), limit.rlim_cur == RLIM_INFINITY};
#else
  return std::nullopt;
#endif
}

std::optional<OpenFileLimit> RaiseOpenFileLimit() {
#ifdef Q_OS_UNIX
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);  // refused: the old limit stays, and is reported
  }
#endif
  return CurrentOpenFileLimit();
}

}  // namespace ledcard::tools
