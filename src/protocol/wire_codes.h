#pragma once
// The bytes the display-parameters frame carries for the coded choices, and the fixed sizes of
// the domain and DNS fields: shared by the reader, the writer and the card's side.
#include <array>
#include <cstddef>
#include <cstdint>

#include "protocol/parameter_set.h"

namespace ledcard::protocol {

inline constexpr std::array<std::uint8_t, kCommInterfaceEntries> kCommInterfaceCodes = {0x00, 0x33,
                                                                                        0x22};
inline constexpr std::array<std::uint8_t, kBaudRateEntries> kBaudRateCodes = {0x00, 0x11, 0x22,
                                                                              0x33, 0x44};
inline constexpr std::array<std::uint8_t, kNetSpeedEntries> kNetSpeedCodes = {0x00, 0x22, 0x33};
inline constexpr std::array<std::uint8_t, kDisplayConversionEntries> kDisplayConversionCodes = {
    0x00, 0x22, 0x33, 0x44};

inline constexpr std::size_t kDisplayPayloadSize = 17;
inline constexpr std::size_t kDomainFieldSize = 64;
inline constexpr std::size_t kDnsPayloadSize = 8;

}  // namespace ledcard::protocol
