/*
 * Reads hex and binary text, writes bits as text and packs nibbles, with no error result: an
 * unusable character counts as zero and surplus high bits are dropped.
 */
#include "protocol/conversions.h"

#include "protocol/bytes.h"

namespace ledcard::protocol {

std::uint64_t HexTextToInt(std::string_view text) {
  std::uint64_t result = 0;
  std::uint64_t weight = 1;
  for (auto it = text.rbegin(); it != text.rend(); ++it) {
    const int digit = HexDigitValue(*it);
    // The test also skips a negative value, which the cast would turn into a huge number; 1G2
    // gives 256 + 2 = 258.
    if (digit > 0) result += static_cast<std::uint64_t>(digit) * weight;
    weight *= 16;  // wraps for very long texts, as unsigned arithmetic does
  }
  return result;
}

std::string BitText(unsigned value, int count) {
  std::string text;
  if (count <= 0) return text;
  text.reserve(static_cast<std::size_t>(count));
  for (int bit = count - 1; bit >= 0; --bit) {
    // Shifting by 32 or more is undefined, so positions from 32 up are written as 0.
    const bool set = bit < 32 && ((value >> bit) & 1U) != 0;
    text += set ? '1' : '0';
  }
  return text;
}

unsigned BinaryTextToInt(std::string_view text) {
  unsigned result = 0;
  for (const char c : text) {
    const unsigned digit = (c >= '0' && c <= '9') ? static_cast<unsigned>(c - '0') : 0U;
    // A digit above 1 keeps its value: 102 gives 4 + 0 + 2 = 6.
    result = result * 2 + digit;
  }
  return result;
}

std::uint8_t PackNibbles(unsigned high, unsigned low) {
  return static_cast<std::uint8_t>(((high & 0xFU) << 4) | (low & 0xFU));
}

std::pair<unsigned, unsigned> UnpackNibbles(std::uint8_t byte) {
  return {static_cast<unsigned>(byte >> 4), static_cast<unsigned>(byte & 0xFU)};
}

}  // namespace ledcard::protocol
