#include "link/json_text.h"

#include <array>

namespace ledcard::link {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// The second byte of a C1 control's UTF-8 (C2 80 to C2 9F).
bool IsC1Tail(std::string_view utf8, std::size_t at) {
  if (at >= utf8.size()) return false;
  const auto byte = static_cast<unsigned char>(utf8[at]);
  return byte >= 0x80 && byte <= 0x9F;
}

void AppendUnicodeEscape(std::string& out, unsigned code) {
  const char escaped[] = {'\\', 'u', '0', '0', kHex[(code >> 4) & 0xF], kHex[code & 0xF]};
  out.append(escaped, sizeof escaped);
}

// Bytes that may need an escape: a cell without any of them (nearly every model) is copied
// whole.
constexpr std::array<bool, 256> Attention(bool qtEscapes) {
  std::array<bool, 256> attention{};
  if (qtEscapes) {
    for (unsigned byte = 0; byte < 0x20; ++byte) attention[byte] = true;
    attention[static_cast<unsigned char>('"')] = true;
    attention[static_cast<unsigned char>('\\')] = true;
  }
  attention[0x7F] = true;
  attention[0xC2] = true;
  return attention;
}
constexpr std::array<bool, 256> kStringAttention = Attention(true);
constexpr std::array<bool, 256> kLeftByQt = Attention(false);

// Appends `utf8` with each byte that `attention` marks escaped, the rest as it is.
void AppendEscaped(std::string& out, std::string_view utf8,
                   const std::array<bool, 256>& attention) {
  std::size_t plain = 0;  // the start of the run of bytes still to be copied as they are
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (!attention[byte] || (byte == 0xC2 && !IsC1Tail(utf8, i + 1))) continue;
    out.append(utf8.substr(plain, i - plain));
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0xC2:
        AppendUnicodeEscape(out, static_cast<unsigned char>(utf8[++i]));
        break;
      default:
        AppendUnicodeEscape(out, byte);
        break;
    }
    plain = i + 1;
  }
  out.append(utf8.substr(plain));
}

}  // namespace

QByteArray WithEveryControlEscaped(const QByteArray& json) {
  const std::string_view text(json.constData(), static_cast<std::size_t>(json.size()));
  std::string escaped;
  escaped.reserve(text.size());
  AppendEscaped(escaped, text, kLeftByQt);
  if (escaped.size() == text.size()) return json;
  return QByteArray(escaped.data(), static_cast<qsizetype>(escaped.size()));
}

void AppendJsonString(std::string& out, std::string_view utf8) {
  out += '"';
  AppendEscaped(out, utf8, kStringAttention);
  out += '"';
}

}  // namespace ledcard::link
