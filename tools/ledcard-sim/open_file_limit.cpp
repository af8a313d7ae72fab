#include "open_file_limit.h"

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace ledcard::sim {
namespace {

// Descriptors the emulator holds besides its sockets: standard streams, the event loop's,
// the signal pipe, the state file.
constexpr std::uint64_t kOtherDescriptors = 64;

}  // namespace

std::optional<OpenFileLimit> CurrentOpenFileLimit() {
#ifdef Q_OS_UNIX
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return std::nullopt;
  return OpenFileLimit{static_cast<std::uint64_t>(limit.rlim_cur),
                       static_cast<std::uint64_t>(limit.rlim_max),
                       limit.rlim_cur == RLIM_INFINITY};
#else
  return std::nullopt;
#endif
}

std::optional<OpenFileLimit> RaiseOpenFileLimit() {
#ifdef Q_OS_UNIX
  rlimit limit{};
  // A process may raise its soft limit up to the hard one without privileges, so hard is left as
  // it was.
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);  // refused: the old limit stays, and is reported
  }
#endif
  // Read afresh, since the local struct holds the wished-for value even when setrlimit refused it.
  return CurrentOpenFileLimit();
}

QString OutOfSocketsMessage(std::size_t opening, std::size_t needed,
                            const std::optional<OpenFileLimit>& limit) {
  const QString head = QStringLiteral("cannot open socket %1 of the %2 this fleet needs (one per "
                                      "card address): ")
                           .arg(opening)
                           .arg(needed);
  const QString instead =
      QStringLiteral("; or run with --bind 0.0.0.0, which needs one socket for all the cards");
  const std::uint64_t wanted = static_cast<std::uint64_t>(needed) + kOtherDescriptors;
  if (!limit || limit->Unlimited || limit->Soft >= wanted) {
    return head +
           QStringLiteral("the system is out of open files or memory (its limit on all open "
                          "files is fs.file-max); close other programs or raise that limit") +
           instead;
  }
  return head +
         QStringLiteral("the open-file limit of this process is %1 (RLIMIT_NOFILE, hard limit "
                        "%2; the emulator raises its soft limit to the hard one). Raise it to "
                        "at least %3 before starting, with \"ulimit -n %3\" in the shell (above "
                        "the hard limit this needs root with CAP_SYS_RESOURCE, or an entry in "
                        "/etc/security/limits.conf)")
             .arg(limit->Soft)
             .arg(limit->Hard)
             .arg(wanted) +
         instead;
}

}  // namespace ledcard::sim
