#include "socket_limit.h"

namespace ledcard::sim {
namespace {

// Descriptors the emulator holds besides its sockets (standard streams, the event loop's, the
// signal pipe, the state file and its replacement), with room to spare.
constexpr std::uint64_t kOtherDescriptors = 32;
// What the advice asks for beyond the sockets.
constexpr std::uint64_t kAdvisedHeadroom = 64;

QString Neither() {
  return QStringLiteral("; or run with --bind 0.0.0.0, which needs one socket for all the cards");
}

QString LimitAndHowToRaiseIt(std::size_t needed, const OpenFileLimit& limit) {
  const std::uint64_t advised = static_cast<std::uint64_t>(needed) + kAdvisedHeadroom;
  return QStringLiteral(
             "the open-file limit of this process is %1 (RLIMIT_NOFILE, hard limit "
             "%2; the emulator raises its soft limit to the hard one). Raise it to "
             "at least %3 before starting, with \"ulimit -n %3\" in the shell (above "
             "the hard limit this needs root with CAP_SYS_RESOURCE, or an entry in "
             "/etc/security/limits.conf)")
             .arg(limit.soft)
             .arg(limit.hard)
             .arg(advised) +
         Neither();
}

bool Holds(const std::optional<OpenFileLimit>& limit, std::size_t needed) {
  return !limit || limit->unlimited ||
         limit->soft >= static_cast<std::uint64_t>(needed) + kOtherDescriptors;
}

}  // namespace

Status SocketsPastTheLimit(std::size_t needed, const std::optional<OpenFileLimit>& limit) {
  if (Holds(limit, needed)) return Status::Done();
  const QString message = QStringLiteral(
                              "this fleet needs %1 sockets (one per card address), more than it "
                              "may open: ")
                              .arg(needed) +
                          LimitAndHowToRaiseIt(needed, *limit);
  return Error{ErrorKind::System, {}, message.toStdString()};
}

QString OutOfSocketsMessage(std::size_t opening, std::size_t needed,
                            const std::optional<OpenFileLimit>& limit) {
  const QString head = QStringLiteral(
                           "cannot open socket %1 of the %2 this fleet needs (one per "
                           "card address): ")
                           .arg(opening)
                           .arg(needed);
  if (Holds(limit, needed)) {
    return head +
           QStringLiteral(
               "the system is out of open files or memory (its limit on all open "
               "files is fs.file-max); close other programs or raise that limit") +
           Neither();
  }
  return head + LimitAndHowToRaiseIt(needed, *limit);
}

}  // namespace ledcard::sim
