#include "protocol/destination.h"

#include "protocol/frames.h"

namespace ledcard::protocol {

Destination DestinationFor(RequestKind kind, bool useMacAddressing, std::string_view targetIp,
                           std::string_view selectedDeviceIp) {
  // A typed search address wins for every request, and is never a broadcast.
  if (!targetIp.empty()) return Destination{std::string(targetIp), false, kDevicePort};
  if (kind == RequestKind::Search || useMacAddressing) {
    return Destination{std::string(kBroadcastAddress), true, kDevicePort};
  }
  return Destination{std::string(selectedDeviceIp), false, kDevicePort};
}

}  // namespace ledcard::protocol
