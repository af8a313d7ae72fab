#pragma once
// Small text and bit conversions of the parameter codec.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace ledcard::protocol {

// Reads from the last character to the first; each character upper-cased is its position in
// "0123456789ABCDEF", any other character counts 0. Empty text gives 0.
std::uint64_t HexTextToInt(std::string_view text);
// The low `count` bits of value, most significant first, as "0"/"1".
std::string BitText(unsigned value, int count);
// Each character a decimal digit weighted by 2^(length - position), positions from 1.
unsigned BinaryTextToInt(std::string_view text);
// (high & 0xF) * 16 + (low & 0xF).
std::uint8_t PackNibbles(unsigned high, unsigned low);
// {byte >> 4, byte & 0xF}.
std::pair<unsigned, unsigned> UnpackNibbles(std::uint8_t byte);

}  // namespace ledcard::protocol
