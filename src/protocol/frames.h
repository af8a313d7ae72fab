#pragma once
// The frame every datagram is made of, in both directions:
//   0xA1, code, payload length n, n payload bytes, 0xFF
// Frames follow each other back to back; received datagrams may also carry other bytes
// before, between and after frames, which the scan skips.
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <span>
#include <string_view>

#include "protocol/bytes.h"

namespace ledcard::protocol {

inline constexpr std::uint8_t kFrameStart = 0xA1;
inline constexpr std::uint8_t kFrameEnd = 0xFF;

inline constexpr std::uint16_t kLocalPort = 4400;   // the tool's endpoint
inline constexpr std::uint16_t kDevicePort = 8800;  // every card listens here
inline constexpr std::string_view kBroadcastAddress = "255.255.255.255";
inline constexpr std::size_t kReceiveBufferSize = 8192;  // larger datagrams are not received
// Datagrams of this length or less are discovery replies; longer ones are parameter replies.
inline constexpr std::size_t kDiscoveryReplyMaxLength = 170;

// Requests (tool to card).
inline constexpr std::uint8_t CmdSearch = 0x15;
inline constexpr std::uint8_t CmdReadParams = 0x14;
inline constexpr std::uint8_t CmdReadParamsByMac = 0x44;
inline constexpr std::uint8_t CmdMacSelect = 0x30;

// Reply tags (card to tool).
inline constexpr std::uint8_t TagModel = 0x02;
inline constexpr std::uint8_t TagMac = 0x04;
inline constexpr std::uint8_t TagIp = 0x05;
inline constexpr std::uint8_t TagMask = 0x06;
inline constexpr std::uint8_t TagGateway = 0x07;
inline constexpr std::uint8_t TagServerDomain = 0x16;
inline constexpr std::uint8_t TagServerIp = 0x17;
inline constexpr std::uint8_t TagServerPort = 0x18;
inline constexpr std::uint8_t TagConfigMode = 0x19;
inline constexpr std::uint8_t TagDns = 0x1A;
inline constexpr std::uint8_t TagVersion = 0x20;
inline constexpr std::uint8_t TagDisplay = 0x21;
inline constexpr std::uint8_t TagInternalCode = 0x22;

// Write codes under IP addressing. Under MAC addressing the first seven are 0x30 higher
// (0x51, 0x35, 0x36, 0x37, 0x47, 0x48, 0x32); configuration mode, DNS and domain stay.
inline constexpr std::uint8_t WriteDisplay = 0x21;
inline constexpr std::uint8_t WriteCardIp = 0x05;
inline constexpr std::uint8_t WriteMask = 0x06;
inline constexpr std::uint8_t WriteGateway = 0x07;
inline constexpr std::uint8_t WriteServerIp = 0x17;
inline constexpr std::uint8_t WriteServerPort = 0x18;
inline constexpr std::uint8_t WriteTargetMac = 0x02;
inline constexpr std::uint8_t WriteConfigMode = 0x49;
inline constexpr std::uint8_t WriteDns = 0x4A;
inline constexpr std::uint8_t WriteServerDomain = 0x46;
inline constexpr std::uint8_t kMacAddressingShift = 0x30;

// One frame found in a datagram. `position` is the index of its 0xA1; the payload starts at
// position + 3 and has `length` bytes; the whole frame lies inside `datagram`.
struct FoundFrame {
  ByteView datagram;
  std::size_t position = 0;
  std::uint8_t code = 0;
  std::uint8_t length = 0;

  std::size_t payloadStart() const { return position + 3; }
  // The `width` bytes of a fixed-width field at the payload start, read in place whatever the
  // length byte says; nullptr when they would reach past the end of the datagram.
  const std::uint8_t* field(std::size_t width) const {
    const std::size_t start = payloadStart();
    if (start > datagram.size() || width > datagram.size() - start) return nullptr;
    return datagram.data() + start;
  }
  // Byte at `offset` from the payload start, read at fixed offsets whatever the length byte
  // says; false when that byte would lie past the end of the datagram.
  bool byteAt(std::size_t offset, std::uint8_t& out) const;
  // `count` bytes from `offset`; false (and nothing written) when any would lie past the end.
  bool bytesAt(std::size_t offset, std::span<std::uint8_t> out) const;
};

// True exactly when a whole frame of `code` starts at `position`: the start mark, the code and
// the length byte lie inside the datagram, and so does the end mark after the payload. The
// payload's bytes are not looked at.
bool IsFrameAt(ByteView datagram, std::size_t position, std::uint8_t code);

// The codes a decoder expects, as a table indexed by the byte after the start mark: one lookup
// tells which expected code, if any, a position starts. The codes differ from each other, so
// at most one can match, whatever their order in the list.
class FrameCodes {
 public:
  static constexpr std::uint8_t kNotExpected = 0xFF;

  constexpr explicit FrameCodes(std::span<const std::uint8_t> codes) {
    slots_.fill(kNotExpected);
    for (std::size_t i = 0; i < codes.size() && i < kNotExpected; ++i) {
      if (slots_[codes[i]] == kNotExpected) slots_[codes[i]] = static_cast<std::uint8_t>(i);
    }
  }
  // The code's place in the list given, or kNotExpected.
  constexpr std::uint8_t slotOf(std::uint8_t code) const { return slots_[code]; }
  constexpr bool contains(std::uint8_t code) const { return slots_[code] != kNotExpected; }

 private:
  std::array<std::uint8_t, 256> slots_{};
};

// Walks the datagram once, front to back, never going back. At each position not inside a
// frame already taken, an expected code after a start mark whose end mark stands where its
// length says is taken: the action runs and the walk resumes at the byte after its end mark.
// Any other byte is passed one at a time (the search for the next start mark does that).
template <class Action>
void ScanFrames(ByteView datagram, const FrameCodes& expected, Action&& action) {
  const std::uint8_t* const data = datagram.data();
  const std::size_t size = datagram.size();
  std::size_t position = 0;
  // The shortest frame is four bytes, so no frame starts in the last three.
  while (size - position >= 4) {
    // Frames mostly follow each other back to back: the search runs only over other bytes.
    if (data[position] != kFrameStart) {
      const void* start = std::memchr(data + position, kFrameStart, size - position - 3);
      if (start == nullptr) return;
      position = static_cast<std::size_t>(static_cast<const std::uint8_t*>(start) - data);
    }
    const std::uint8_t code = data[position + 1];
    const std::uint8_t length = data[position + 2];
    const std::size_t endMark = position + 3 + length;
    if (expected.contains(code) && endMark < size && data[endMark] == kFrameEnd) {
      action(FoundFrame{datagram, position, code, length});
      position = endMark + 1;
    } else {
      ++position;
    }
  }
}

// True when an expected frame stands anywhere in the datagram (the walk would take one).
bool ContainsFrame(ByteView datagram, const FrameCodes& expected);

// The same walk over a list of codes given at run time.
void ScanFrames(ByteView datagram, std::span<const std::uint8_t> expectedCodes,
                const std::function<void(const FoundFrame&)>& action);

// One frame: 0xA1, code, payload.size(), payload, 0xFF. Payloads are at most 255 bytes.
Bytes BuildFrame(std::uint8_t code, ByteView payload);
void AppendFrame(Bytes& out, std::uint8_t code, ByteView payload);
// Writes the frame at `out` (payload.size() + 4 bytes, which the caller has made room for) and
// returns the position after it.
inline std::uint8_t* PutFrame(std::uint8_t* out, std::uint8_t code, ByteView payload) {
  out[0] = kFrameStart;
  out[1] = code;
  out[2] = static_cast<std::uint8_t>(payload.size());
  if (!payload.empty()) std::memcpy(out + 3, payload.data(), payload.size());
  out[3 + payload.size()] = kFrameEnd;
  return out + payload.size() + 4;
}

Bytes SearchRequest();                        // A1 15 02 00 00 FF
Bytes ReadRequestByIp();                      // A1 14 02 00 00 FF
Bytes ReadRequestByMac(const MacBytes& mac);  // A1 44 06 <mac> FF

}  // namespace ledcard::protocol
