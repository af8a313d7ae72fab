#pragma once
// Socket options Qt has no portable setting for, on the native descriptor: the broadcast
// permission the endpoint switches per send, and a receive buffer above the system's cap.
#include <QtGlobal>
#include <optional>

namespace ledcard::net {

// SO_BROADCAST of the socket; nothing when the descriptor is not a socket.
std::optional<bool> BroadcastOption(qintptr descriptor);
// Sets SO_BROADCAST; false when the system refused.
bool SetBroadcastOption(qintptr descriptor, bool enabled);

// Sets the receive buffer past the system's limit for ordinary programs (Linux with
// CAP_NET_ADMIN); false where that is not possible, and the caller asks the ordinary way.
bool ForceReceiveBufferSize(qintptr descriptor, int bytes);

}  // namespace ledcard::net
