#include "net/core/adapter_text.h"

#include <algorithm>

namespace ledcard::net {
namespace {

// The platform keeps address and mask in fixed 16-character fields.
constexpr std::size_t kAddressFieldLength = 16;
constexpr std::size_t kDescriptionFieldLength = 132;
constexpr std::size_t kHardwareAddressFieldLength = 8;

// Without a NUL, find gives npos and substr keeps the whole text; both cuts clamp, so short or
// empty text passes unchanged.
std::string_view UpToNul(std::string_view text, std::size_t fieldLength) {
  text = text.substr(0, text.find('\0'));
  return text.substr(0, fieldLength);
}

// Cut to the field length without splitting a UTF-8 sequence.
std::string_view DescriptionField(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  if (text.size() <= kDescriptionFieldLength) return text;
  // text[length] is the first byte dropped. While it is a continuation byte the cut would split a
  // character, so it moves back: with a two-byte character at 131 and 132, the cut goes from 132
  // to 131.
  std::size_t length = kDescriptionFieldLength;
  while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  return text.substr(0, length);
}

// The address sits between the first "A: " and the first " M: " of a line. A line without them
// (only possible when a platform text holds a carriage return itself) gives what can be found.
std::string AddressOfLine(std::string_view line) {
  const std::size_t addressMark = line.find("A: ");
  if (addressMark == std::string_view::npos) return {};
  const std::size_t start = addressMark + 3;
  const std::size_t maskMark = line.find(" M: ");
  if (maskMark == std::string_view::npos) return std::string(line.substr(start));
  // Both positions are unsigned: with the mask mark first, the difference below would wrap to a
  // huge count and take the rest of the line.
  if (maskMark < start) return {};
  return std::string(line.substr(start, maskMark - start));
}

}  // namespace

std::string AdapterAddressLines(std::span<const AdapterAddress> chain) {
  std::string lines;
  for (const AdapterAddress& element : chain) {
    lines += "A: ";
    lines += UpToNul(element.Address, kAddressFieldLength);
    lines += " M: ";
    lines += UpToNul(element.Mask, kAddressFieldLength);
    lines += '\r';
  }
  return lines;
}

std::string MacBytesToText(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += '-';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::vector<std::string> SplitByDelimiter(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  // An empty delimiter is found at position 0 and removes nothing, so the loop below would never
  // end.
  if (delimiter.empty()) {
    if (!text.empty()) pieces.emplace_back(text);
    return pieces;
  }
  while (true) {
    const std::size_t found = text.find(delimiter);
    if (found == std::string_view::npos) break;
    // A leading or doubled delimiter is found at 0 and adds no piece: "a\r\rb" gives "a" and "b".
    if (found > 0) pieces.emplace_back(text.substr(0, found));
    text.remove_prefix(found + delimiter.size());
  }
  if (!text.empty()) pieces.emplace_back(text);
  return pieces;
}

std::vector<TAdapterInfo> AdapterRecords(std::span<const PlatformAdapter> adapters) {
  std::vector<TAdapterInfo> records;
  int id = 1;
  for (const PlatformAdapter& adapter : adapters) {
    const std::size_t macLength =
        std::min(adapter.HardwareAddress.size(), kHardwareAddressFieldLength);
    const std::string mac = MacBytesToText(std::span(adapter.HardwareAddress).first(macLength));
    const std::string description(DescriptionField(adapter.Description));
    for (const std::string& line : SplitByDelimiter(AdapterAddressLines(adapter.Addresses), "\r")) {
      records.push_back({id++, description, AddressOfLine(line), mac});
    }
  }
  return records;
}

}  // namespace ledcard::net
