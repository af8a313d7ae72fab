#pragma once
// Texts that come from the network (a card's model, its server domain) shown where a terminal
// or a log reader would act on control characters: each C0 control, DEL and C1 control is
// written as \xHH, so that no reply can retitle a terminal, clear it, move its cursor or ring
// its bell. Every other character, Chinese text included, stays as it is.
#include <array>
#include <string>
#include <string_view>

namespace ledcard::protocol {

// The bytes that may start a control character in UTF-8: C0 and DEL are one byte, the C1
// controls U+0080 to U+009F are C2 80 to C2 9F. A text without any of them (nearly every
// text) has nothing to escape.
constexpr std::array<bool, 256> ControlStartBytes() {
  std::array<bool, 256> starts{};
  for (unsigned byte = 0; byte < 0x20; ++byte) starts[byte] = true;
  starts[0x7F] = true;
  starts[0xC2] = true;
  return starts;
}

// `utf8` appended to `out` with its control characters as \xHH (a C1 control by its code,
// \x9b for U+009B).
void AppendEscapedControls(std::string& out, std::string_view utf8);
std::string EscapedControls(std::string_view utf8);

}  // namespace ledcard::protocol
