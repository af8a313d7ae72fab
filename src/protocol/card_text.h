#pragma once
// Cards hold their texts (the model, the server domain) as bytes of their code page, 936
// (GBK); the core holds UTF-8. ASCII is the same in both and never reaches the converter.
#include <optional>
#include <string>
#include <string_view>

#include "protocol/bytes.h"

namespace ledcard::protocol {

// The text of the card's bytes; a sequence that is not GBK shows as U+FFFD.
std::string CardTextToUtf8(ByteView bytes);
inline std::string CardTextToUtf8(std::string_view bytes) {
  return CardTextToUtf8(
      ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

// The card's bytes for a UTF-8 text; nothing when a character has no GBK code (or the text is
// not UTF-8).
std::optional<std::string> Utf8ToCardText(std::string_view text);
// The same, a character without a GBK code written as '?': for the card's side, which sends
// what it holds whatever it is.
std::string Utf8ToCardTextLossy(std::string_view text);

bool IsAscii(std::string_view text);
bool IsAscii(ByteView bytes);

}  // namespace ledcard::protocol
