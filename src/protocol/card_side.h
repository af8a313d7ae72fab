#pragma once
// The card's side of the protocol, for the emulator and the tests: the parameter reply a card
// sends, the discovery reply, and what a card takes from a write request.
#include <optional>
#include <string>

#include "protocol/bytes.h"
#include "protocol/parameter_set.h"

namespace ledcard::protocol {

// The twelve reply frames in the order of the reply table (0x04 MAC, 0x05 IP, 0x06 mask,
// 0x07 gateway, 0x16 domain (64), 0x17 server IP, 0x18 port, 0x19 configuration (1),
// 0x1A DNS (8), 0x20 version (1), 0x21 display (17), 0x22 internal code (8)): 171 bytes.
Bytes EncodeParameterReply(const ParameterSet& card);

// Model, MAC, IP, mask, version frames; at most 170 bytes (a long model is cut to fit).
Bytes EncodeDiscoveryReply(std::string_view model, const MacBytes& mac, const Ipv4& ip,
                           const Ipv4& mask, std::uint8_t version);

// A write request as a card reads it.
struct DecodedWrite {
  bool MacAddressing = false;  // opened with A1 30 06 <mac> FF
  MacBytes SelectMac{};        // the addressing frame's MAC (MAC addressing only)
  MacBytes TargetMac{};        // the target-MAC frame
  ParameterSet Values;         // display, addresses, port, configuration, DNS, domain
  bool CarriesDomain = false;
};
// Nothing when the datagram is not a well-formed write request of 86, 96, 154 or 164 bytes
// with the frames in their order.
std::optional<DecodedWrite> DecodeWriteRequest(ByteView datagram);

// Stores a write as a card does: every written field replaces the card's; the domain only
// when the request carried it; MAC, version and internal code stay.
void ApplyWrite(ParameterSet& card, const DecodedWrite& write);

}  // namespace ledcard::protocol
