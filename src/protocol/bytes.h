#pragma once
// Plain byte types shared by every codec of the core.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ledcard {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

using Ipv4 = std::array<std::uint8_t, 4>;      // dotted order: [0] is the first number
using MacBytes = std::array<std::uint8_t, 6>;  // transmission order
using InternalCodeBytes = std::array<std::uint8_t, 8>;

// The two bytes of a 16-bit number as it travels: most significant first.
inline std::uint8_t HighByte(std::uint16_t value) { return static_cast<std::uint8_t>(value >> 8); }
inline std::uint8_t LowByte(std::uint16_t value) { return static_cast<std::uint8_t>(value & 0xFF); }

// "192.168.1.100" from the four octets, decimal without leading zeros.
std::string DottedText(const Ipv4& address);
// The same text appended to `out`, with no string of its own.
void AppendDottedText(std::string& out, const Ipv4& address);
// Strict dotted-quad parse: four decimal numbers 0..255, nothing else. False on anything else.
bool ParseDotted(std::string_view text, Ipv4& out);
// "00:1A:2B:3C:4D:5E": two upper-case hex digits per byte joined by ":".
std::string MacText(const MacBytes& mac);
void AppendMacText(std::string& out, const MacBytes& mac);
// Accepts "00:1A:2B:3C:4D:5E" and "00-1a-2b-3c-4d-5e" (any case). False on anything else.
bool ParseMacText(std::string_view text, MacBytes& out);

// 0 to 15 for a hexadecimal digit of either case, -1 for any other character.
int HexDigitValue(char c);
// Exactly out.size() pairs of hexadecimal digits (any case) and nothing else, joined by one of
// `separators`, the same one throughout: "00:1A:2B", "0a-1b-2c". False, and out untouched,
// for any other text. The one parser of MAC texts, internal codes and hardware addresses.
bool ParseHexPairs(std::string_view text, std::string_view separators, std::span<std::uint8_t> out);

}  // namespace ledcard
