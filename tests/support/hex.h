#pragma once
// Byte fixtures written as hex, one frame a line: "A1 05 04 C0 A8 01 64 FF".
#include <cctype>
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "protocol/bytes.h"

namespace ledcard::testsupport {

// Blanks, line breaks and "|" separate bytes; anything else that is not a hex digit, or an
// odd count of digits, is a mistake in the fixture and throws.
inline Bytes Hex(std::string_view text) {
  Bytes bytes;
  int high = -1;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c)) || c == '|') continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("bad hex");
    const int value = std::isdigit(static_cast<unsigned char>(c))
                          ? c - '0'
                          : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (high < 0) {
      high = value;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high * 16 + value));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd hex digit count");
  return bytes;
}

}  // namespace ledcard::testsupport
