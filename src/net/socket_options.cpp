/*
 * Reads and sets socket options directly on the native descriptor, with separate versions for
 * Windows and other systems because the descriptor and value types differ. A failed call comes
 * back as an empty optional or false, without the system's error code.
 */
#include "net/socket_options.h"

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

namespace ledcard::net {

#ifdef Q_OS_WIN

std::optional<bool> BroadcastOption(qintptr descriptor) {
  BOOL value = FALSE;
  int length = sizeof(value);
  if (getsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_BROADCAST,
                 reinterpret_cast<char*>(&value), &length) != 0) {
    return std::nullopt;
  }
  return value != FALSE;
}

bool SetBroadcastOption(qintptr descriptor, bool enabled) {
  const BOOL value = enabled ? TRUE : FALSE;
  return setsockopt(static_cast<SOCKET>(descriptor), SOL_SOCKET, SO_BROADCAST,
                    reinterpret_cast<const char*>(&value), sizeof(value)) == 0;
}

// Leaves the socket untouched; false sends the caller to the ordinary option.
bool ForceReceiveBufferSize(qintptr, int) { return false; }

#else

std::optional<bool> BroadcastOption(qintptr descriptor) {
  int value = 0;
  // Goes in as the room available and comes back as the size written.
  socklen_t length = sizeof(value);
  if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BROADCAST, &value, &length) != 0) {
    return std::nullopt;
  }
  return value != 0;
}

bool SetBroadcastOption(qintptr descriptor, bool enabled) {
  const int value = enabled ? 1 : 0;
  return setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_BROADCAST, &value,
                    sizeof(value)) == 0;
}

bool ForceReceiveBufferSize(qintptr descriptor, int bytes) {
#ifdef SO_RCVBUFFORCE
  // Linux doubles the requested size for its own bookkeeping, so reading it back gives a larger
  // number.
  return setsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_RCVBUFFORCE, &bytes,
                    sizeof(bytes)) == 0;
#else
  Q_UNUSED(descriptor);
  Q_UNUSED(bytes);
  return false;
#endif
}

#endif

}  // namespace ledcard::net
