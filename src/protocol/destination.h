#pragma once
// Where each request goes. A pure function of the request kind, the addressing of the
// selected card, the typed search address and the selected card's IP.
#include <cstdint>
#include <string>
#include <string_view>

namespace ledcard::protocol {

enum class RequestKind {
  Search,       // 0x15
  ReadOrWrite,  // 0x14 / 0x44, or a write request
};

struct Destination {
  std::string host;        // dotted text, a host name or "LOCALHOST"; resolved by the sender
  bool broadcast = false;  // the endpoint's broadcast permission for this send
  std::uint16_t port = 8800;
  bool operator==(const Destination&) const = default;
};

// targetIp: the typed search address, empty when none.
// selectedDeviceIp: the IP text of the card being edited.
// useMacAddressing: the card is read and written by MAC (ignored for a search).
Destination DestinationFor(RequestKind kind, bool useMacAddressing, std::string_view targetIp,
                           std::string_view selectedDeviceIp);

}  // namespace ledcard::protocol
