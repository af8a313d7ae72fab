/*
 * Turns IPv4 and MAC addresses into text and back. The writers fill a fixed-size character array
 * through one shared helper per format, and the public functions make a new string of it or append
 * it. The parsers collect into a local array and copy it out only once the whole text has passed,
 * so a failed parse leaves the caller's value as it was.
 */
#include "protocol/bytes.h"

#include <algorithm>

namespace ledcard {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseHexPairs(std::string_view text, std::string_view separators,
                   std::span<std::uint8_t> out) {
  // n pairs with n - 1 separators take 3n - 1 characters, 17 for six bytes; this exact match keeps
  // every index below inside the text.
  if (out.empty() || text.size() != out.size() * 3 - 1) return false;
  // The first separator binds the rest: "00:1A-2B" fails at the third pair. A single pair has no
  // text[2] to read.
  const char separator = out.size() > 1 ? text[2] : '\0';
  if (out.size() > 1 && separators.find(separator) == std::string_view::npos) return false;
  std::array<std::uint8_t, 32> parsed{};
  if (out.size() > parsed.size()) return false;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t at = i * 3;
    if (i != 0 && text[at - 1] != separator) return false;
    const int high = HexDigitValue(text[at]);
    const int low = HexDigitValue(text[at + 1]);
    if (high < 0 || low < 0) return false;
    parsed[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  std::copy_n(parsed.begin(), out.size(), out.begin());
  return true;
}

namespace {

// The longest dotted text, "255.255.255.255", and a MAC text.
using DottedChars = std::array<char, 15>;
using MacChars = std::array<char, 17>;

// Returns the length used, at most 4 * 3 + 3 = 15; no terminator is written.
std::size_t WriteDotted(const Ipv4& address, DottedChars& text) {
  std::size_t length = 0;
  for (std::size_t i = 0; i < address.size(); ++i) {
    if (i != 0) text[length++] = '.';
    const unsigned octet = address[i];
    if (octet >= 100) text[length++] = static_cast<char>('0' + octet / 100);
    // Tests the whole octet, so 105 keeps its middle zero: 1, then 105 / 10 % 10 = 0, then 5.
    if (octet >= 10) text[length++] = static_cast<char>('0' + octet / 10 % 10);
    text[length++] = static_cast<char>('0' + octet % 10);
  }
  return length;
}

void WriteMac(const MacBytes& mac, MacChars& text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (std::size_t i = 0; i < mac.size(); ++i) {
    if (i != 0) text[3 * i - 1] = ':';
    text[3 * i] = kDigits[mac[i] >> 4];
    text[3 * i + 1] = kDigits[mac[i] & 0xF];
  }
}

}  // namespace

// Written into a buffer first and made a string, or appended, once: a fleet's rows show one
// of each per card.
std::string DottedText(const Ipv4& address) {
  DottedChars text;
  return std::string(text.data(), WriteDotted(address, text));
}

void AppendDottedText(std::string& out, const Ipv4& address) {
  DottedChars text;
  out.append(text.data(), WriteDotted(address, text));
}

bool ParseDotted(std::string_view text, Ipv4& out) {
  Ipv4 parsed{};
  std::size_t pos = 0;
  for (std::size_t octet = 0; octet < parsed.size(); ++octet) {
    if (octet != 0) {
      if (pos >= text.size() || text[pos] != '.') return false;
      ++pos;
    }
    unsigned value = 0;
    std::size_t digits = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
      // Three digits at most keep the value under 1000, so it can't overflow. Leading zeros pass
      // and stay decimal: "010" is 10.
      if (++digits > 3) return false;
      value = value * 10 + static_cast<unsigned>(text[pos] - '0');
      ++pos;
    }
    if (digits == 0 || value > 255) return false;
    parsed[octet] = static_cast<std::uint8_t>(value);
  }
  // Refuses anything after the fourth number, such as "1.2.3.4.".
  if (pos != text.size()) return false;
  out = parsed;
  return true;
}

std::string MacText(const MacBytes& mac) {
  MacChars text;
  WriteMac(mac, text);
  return std::string(text.data(), text.size());
}

void AppendMacText(std::string& out, const MacBytes& mac) {
  MacChars text;
  WriteMac(mac, text);
  out.append(text.data(), text.size());
}

bool ParseMacText(std::string_view text, MacBytes& out) { return ParseHexPairs(text, ":-", out); }

}  // namespace ledcard
