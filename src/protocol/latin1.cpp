/*
 * Copies bytes below 0x80 as they are and turns each higher one into two UTF-8 bytes: 0xE9 becomes
 * 0xC3 0xA9.
 */
#include "protocol/latin1.h"

namespace ledcard::protocol {

std::string Latin1ToUtf8(ByteView bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (const std::uint8_t byte : bytes) {
    if (byte < 0x80) {
      text += static_cast<char>(byte);
    } else {
      text += static_cast<char>(0xC0 | (byte >> 6));
      text += static_cast<char>(0x80 | (byte & 0x3F));
    }
  }
  return text;
}

}  // namespace ledcard::protocol
