#pragma once
// The write request: one datagram of frames that changes a card's parameter block.
#include "protocol/bytes.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"

namespace ledcard::protocol {

// 86 bytes under IP addressing, 154 with the server-domain frame; under MAC addressing the
// addressing frame A1 30 06 <mac> FF comes first (96 or 164). The target-MAC frame carries
// selectedDeviceMac, never values.CardMac. Refuses (ErrorKind::DomainNotAscii /
// DomainTooLong / OutOfRange) what cannot be written as it stands.
Result<Bytes> BuildWriteRequest(const ParameterSet& values, bool useMacAddressing,
                                const MacBytes& selectedDeviceMac);

// The configuration byte: bits 5-4 "11" for server by domain, bits 3-2 "00" for manual DNS
// else "11", bits 1-0 "00" manual, "11" DHCP, "01" anything else.
std::uint8_t ConfigurationByte(int ipConfigMode, bool dnsManual, bool serverByDomain);
// The row-order nibble: last entry 0xE, the one before 0xF, others their index.
std::uint8_t RowOrderCode(int rowOrderIndex);
// The inverse: 0xE the last entry, 0xF the one before, other values that index.
int RowOrderIndex(std::uint8_t code);

}  // namespace ledcard::protocol
