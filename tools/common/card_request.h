#pragma once
// What a card makes of a datagram it receives: a search, a read by IP, a read by MAC, a write
// under either addressing, or nothing it knows. Shared by the emulator and the wire log.
#include <optional>

#include "protocol/bytes.h"
#include "protocol/card_side.h"

namespace ledcard::tools {

enum class CardRequestKind { Unknown, Search, ReadByIp, ReadByMac, Write };

struct CardRequest {
  CardRequestKind kind = CardRequestKind::Unknown;
  MacBytes mac{};                               // ReadByMac: the card asked for
  std::optional<protocol::DecodedWrite> write;  // Write
};

// A request is the whole datagram: A1 15 02 xx xx FF, A1 14 02 xx xx FF, A1 44 06 <mac> FF,
// or a well-formed write request. Anything else is Unknown.
CardRequest ClassifyCardRequest(ByteView datagram);

}  // namespace ledcard::tools
