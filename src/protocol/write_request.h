#pragma once
// The write request: one datagram of frames that changes a card's parameter block.
#include <cstddef>
#include <span>

#include "protocol/bytes.h"
#include "protocol/display_payload.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"

namespace ledcard::protocol {

inline constexpr std::size_t kMaxWriteRequestSize = 164;

// 86 bytes under IP addressing, 154 with the server-domain frame; under MAC addressing the
// addressing frame A1 30 06 <mac> FF comes first (96 or 164).
std::size_t WriteRequestSize(bool serverByDomain, bool useMacAddressing);

// The target-MAC frame carries selectedDeviceMac, never values.CardMac. Refuses what
// ValidateForWrite refuses (ErrorKind::DomainNotAscii / DomainTooLong / OutOfRange /
// Incomplete / NotHeldAsWritten): what cannot be written as it stands, or would not be held
// as written.
Result<Bytes> BuildWriteRequest(const ParameterSet& values, bool useMacAddressing,
                                const MacBytes& selectedDeviceMac);
// The same into the caller's buffer (kMaxWriteRequestSize bytes always suffice): the number of
// bytes written. Nothing is allocated unless the block is refused.
Result<std::size_t> BuildWriteRequest(const ParameterSet& values, bool useMacAddressing,
                                      const MacBytes& selectedDeviceMac,
                                      std::span<std::uint8_t> out);

// The configuration byte: bits 5-4 "11" for server by domain, bits 3-2 "00" for manual DNS
// else "11", bits 1-0 "00" manual, "11" DHCP, "01" anything else.
std::uint8_t ConfigurationByte(int ipConfigMode, bool dnsManual, bool serverByDomain);

}  // namespace ledcard::protocol
