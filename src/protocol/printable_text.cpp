#include "protocol/printable_text.h"

#include <array>

namespace ledcard::protocol {

namespace {

constexpr std::array<bool, 256> kControlStarts = ControlStartBytes();

}  // namespace

void AppendEscapedControls(std::string& out, std::string_view utf8) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t plain = 0;  // the start of the run of bytes still to be copied as they are
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (!kControlStarts[byte]) continue;
    const bool c1 = byte == 0xC2 && i + 1 < utf8.size() &&
                    static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
    if (byte == 0xC2 && !c1) continue;
    out.append(utf8.substr(plain, i - plain));
    const unsigned control = c1 ? static_cast<unsigned char>(utf8[++i]) : byte;
    const char escaped[] = {'\\', 'x', kHex[control >> 4], kHex[control & 0xF]};
    out.append(escaped, sizeof escaped);
    plain = i + 1;
  }
  out.append(utf8.substr(plain));
}

std::string EscapedControls(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  AppendEscapedControls(out, utf8);
  return out;
}

}  // namespace ledcard::protocol
