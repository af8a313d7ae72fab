#pragma once
// The server domain as a card holds it: at most 64 bytes of the cards' code page, kept in place
// so that a reply is decoded without touching the heap.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "protocol/bytes.h"
#include "protocol/card_text.h"

namespace ledcard::protocol {

class DomainBytes {
 public:
  static constexpr std::size_t kCapacity = 64;  // the domain field of the frame

  DomainBytes() = default;
  // The first kCapacity bytes.
  explicit DomainBytes(ByteView bytes) { assign(bytes); }
  DomainBytes(std::string_view bytes)  // NOLINT: implicit, as a byte string is
      : DomainBytes(ByteView(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {}
  DomainBytes(const char* bytes) : DomainBytes(std::string_view(bytes)) {}  // NOLINT

  void assign(ByteView bytes) {
    size_ = static_cast<std::uint8_t>(std::min(bytes.size(), kCapacity));
    std::copy_n(bytes.begin(), size_, bytes_.begin());
  }
  ByteView bytes() const { return ByteView(bytes_.data(), size_); }
  // The bytes as characters of the code page (not UTF-8: CardTextToUtf8 gives the text).
  std::string_view view() const {
    return std::string_view(reinterpret_cast<const char*>(bytes_.data()), size_);
  }
  // The text, for display: the bytes read in the cards' code page.
  std::string text() const { return CardTextToUtf8(bytes()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  friend bool operator==(const DomainBytes& a, const DomainBytes& b) {
    return a.view() == b.view();
  }
  friend bool operator==(const DomainBytes& a, std::string_view b) { return a.view() == b; }

 private:
  std::array<std::uint8_t, kCapacity> bytes_{};
  std::uint8_t size_ = 0;
};

}  // namespace ledcard::protocol
