#pragma once
// What one parameter reply carried, frame by frame.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/display_payload.h"
#include "protocol/domain_bytes.h"
#include "protocol/frames.h"
#include "protocol/parameter_set.h"

namespace ledcard::protocol {

// The configuration-mode frame. In its two-byte form (length byte 2) it only selects the
// server-IP choice: ServerByDomain false, nothing else read.
struct ConfigurationMode {
  bool TwoByteForm = false;
  std::uint8_t Byte = 0;  // the byte read; 0 in the two-byte form
  int IpConfigMode = 0;
  bool DnsManual = false;
  bool ServerByDomain = false;
  // What bits 3-2 alone say, before a hand-set IP forces a hand-set DNS: the window sets its
  // check box to this first, then to DnsManual, as the reading rules go step by step.
  bool DnsManualAsRead = false;
  bool operator==(const ConfigurationMode&) const = default;
};

// The codes of the frames taken, in datagram order, a repeated code again: the window shows
// the frames in this order so that its handlers run as the card's bytes dictate. Held in place:
// a datagram of kReceiveBufferSize bytes holds at most a frame every four bytes.
class TakenFrames {
 public:
  static constexpr std::size_t kCapacity = kReceiveBufferSize / 4;
  using value_type = std::uint8_t;
  using iterator = const std::uint8_t*;
  using const_iterator = const std::uint8_t*;

  TakenFrames() {}  // NOLINT: the room behind size_ is left as it is, never zeroed
  TakenFrames(std::initializer_list<std::uint8_t> codes) {
    for (const std::uint8_t code : codes) push_back(code);
  }
  // Only the codes held are copied, not the room behind them.
  TakenFrames(const TakenFrames& other) : size_(other.size_) {
    std::copy_n(other.codes_.begin(), size_, codes_.begin());
  }
  TakenFrames& operator=(const TakenFrames& other) {
    size_ = other.size_;
    std::copy_n(other.codes_.begin(), size_, codes_.begin());
    return *this;
  }

  // Past kCapacity (a datagram longer than any the endpoint receives) the earlier frames of a
  // code that comes again are dropped: each code shows its last values, so the panel ends the
  // same.
  void push_back(std::uint8_t code) {
    if (size_ == kCapacity) KeepLastOfEachCode();
    codes_[size_++] = code;
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::uint8_t* begin() const { return codes_.data(); }
  const std::uint8_t* end() const { return codes_.data() + size_; }
  std::uint8_t operator[](std::size_t i) const { return codes_[i]; }

  friend bool operator==(const TakenFrames& a, const TakenFrames& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }
  friend bool operator==(const TakenFrames& a, const std::vector<std::uint8_t>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  void KeepLastOfEachCode();

  std::array<std::uint8_t, kCapacity> codes_;  // only the first size_ are set
  std::size_t size_ = 0;
};

struct ParameterReply {
  std::optional<MacBytes> CardMac;                // 0x04
  std::optional<Ipv4> CardIP;                     // 0x05
  std::optional<Ipv4> SubnetMask;                 // 0x06
  std::optional<Ipv4> Gateway;                    // 0x07
  std::optional<Ipv4> ServerAddress;              // 0x17
  std::optional<std::uint16_t> ServerPort;        // 0x18
  std::optional<std::uint8_t> FirmwareVersion;    // 0x20
  std::optional<DisplayParameters> Display;       // 0x21
  std::optional<InternalCodeBytes> InternalCode;  // 0x22
  std::optional<DomainBytes> ServerDomain;        // 0x16, the card's bytes, trimmed
  std::optional<ConfigurationMode> Config;        // 0x19
  std::optional<Ipv4> DnsServer;                  // 0x1A, the first four bytes
  TakenFrames FrameOrder;
  bool operator==(const ParameterReply&) const = default;
};

// Reply codes in the order the decoder tests them.
inline constexpr std::uint8_t kParameterReplyCodes[] = {0x04, 0x05, 0x06, 0x07, 0x17, 0x18,
                                                        0x20, 0x21, 0x22, 0x16, 0x19, 0x1A};
inline constexpr FrameCodes kParameterReplyFrames{kParameterReplyCodes};

// Pure decode. A frame whose fixed-width fields would reach past the end of the datagram is
// left absent; nothing past the end is ever read.
ParameterReply DecodeParameterReply(ByteView datagram);
// The same into a reply the caller keeps: everything it held is replaced, and nothing is
// allocated.
void DecodeParameterReply(ByteView datagram, ParameterReply& reply);

// Applies a reply to a typed block by the reading rules: absent frames and coded choices
// marked keep leave the value as it was; indexes are taken as read. The domain becomes its
// text, and its bytes are kept when the text alone cannot say them.
void ApplyReply(ParameterSet& values, const ParameterReply& reply);

// Display forms used by the panel and the client.
std::string InternalCodeHexText(const InternalCodeBytes& code);  // "0a-1b-2c-3d-4e-5f-60-71"
std::string InternalCodeDecText(const InternalCodeBytes& code);  // "10-27-44-61-78-95-96-113"
inline constexpr std::string_view kInternalCodeHexPrefix = "16进制：";
inline constexpr std::string_view kInternalCodeDecPrefix = "10进制：";

}  // namespace ledcard::protocol
