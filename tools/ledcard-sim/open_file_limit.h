#pragma once
// A fleet bound to one address listens on a socket per card address, and every socket is an
// open file: a large fleet needs more than the usual soft limit of 1024.
#include <QString>
#include <cstdint>
#include <optional>

namespace ledcard::sim {

struct OpenFileLimit {
  std::uint64_t soft = 0;
  std::uint64_t hard = 0;
  bool unlimited = false;  // the soft limit is infinite
};

// Raises the soft limit to the hard one where the system allows it; the limits then in force,
// or nothing where the system has no such limit.
std::optional<OpenFileLimit> RaiseOpenFileLimit();
std::optional<OpenFileLimit> CurrentOpenFileLimit();

// A refusal before any socket is opened, when the limit in force cannot hold `needed` sockets
// and the descriptors the emulator needs besides: the limit and how to raise it.
std::optional<QString> SocketsPastTheLimit(std::size_t needed,
                                           const std::optional<OpenFileLimit>& limit);

// Why the socket numbered `opening` (from 1) of the `needed` could not be opened once the
// system said it is out of resources: the limit that stopped it and how to raise it.
QString OutOfSocketsMessage(std::size_t opening, std::size_t needed,
                            const std::optional<OpenFileLimit>& limit);

}  // namespace ledcard::sim
