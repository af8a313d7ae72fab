#pragma once
// What a datagram is, from either end of the wire. The tool routes what reaches its endpoint
// by length: a discovery reply is 170 bytes or less, a parameter reply longer; a long
// datagram that carries no parameter frame at all is nothing a card sent. A card takes only
// whole requests of an exact form.
#include <optional>

#include "protocol/bytes.h"
#include "protocol/card_side.h"

namespace ledcard::protocol {

enum class DatagramKind { Nothing, DiscoveryReply, ParameterReply };

// The one routing of a datagram received by the tool; used by the window, the client and the
// wire log alike.
DatagramKind Classify(ByteView datagram);

enum class CardRequestKind { Unknown, Search, ReadByIp, ReadByMac, Write };

struct CardRequest {
  CardRequestKind kind = CardRequestKind::Unknown;
  MacBytes mac{};                     // ReadByMac: the card asked for
  std::optional<DecodedWrite> write;  // Write
};

// What a card makes of a datagram: A1 15 02 xx xx FF, A1 14 02 xx xx FF, A1 44 06 <mac> FF,
// or a well-formed write request. Anything else is Unknown.
CardRequest ClassifyCardRequest(ByteView datagram);

}  // namespace ledcard::protocol
