#pragma once
// A fleet bound to one address listens on a socket per card address, and every socket is an
// open file: whether the limit in force holds the fleet's sockets, and what to do when not.
#include <QString>
#include <cstddef>
#include <optional>

#include "common/open_file_limit.h"
#include "protocol/status.h"

namespace ledcard::sim {

using tools::CurrentOpenFileLimit;
using tools::OpenFileLimit;
using tools::RaiseOpenFileLimit;

// A refusal before any socket is opened (ErrorKind::System), when the limit in force cannot
// hold `needed` sockets and the descriptors the emulator needs besides: the limit and how to
// raise it.
Status SocketsPastTheLimit(std::size_t needed, const std::optional<OpenFileLimit>& limit);

// Why the socket numbered `opening` (from 1) of the `needed` could not be opened once the
// system said it is out of resources: the limit that stopped it and how to raise it.
QString OutOfSocketsMessage(std::size_t opening, std::size_t needed,
                            const std::optional<OpenFileLimit>& limit);

}  // namespace ledcard::sim
