#pragma once
// The frame every datagram is made of, in both directions:
//   0xA1, code, payload length n, n payload bytes, 0xFF
// Frames follow each other back to back; received datagrams may also carry other bytes
// before, between and after frames, which the scan skips.
#include <cstdint>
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

// Walks the datagram once, front to back, never going back. At each position not inside a
// frame already taken, tests the expected codes in the given order; a match runs the action
// and the walk resumes at the byte after its end mark. Any other byte is passed one at a time.
void ScanFrames(ByteView datagram, std::span<const std::uint8_t> expectedCodes,
                const std::function<void(const FoundFrame&)>& action);

// One frame: 0xA1, code, payload.size(), payload, 0xFF. Payloads are at most 255 bytes.
Bytes BuildFrame(std::uint8_t code, ByteView payload);
void AppendFrame(Bytes& out, std::uint8_t code, ByteView payload);

Bytes SearchRequest();                       // A1 15 02 00 00 FF
Bytes ReadRequestByIp();                     // A1 14 02 00 00 FF
Bytes ReadRequestByMac(const MacBytes& mac); // A1 44 06 <mac> FF

}  // namespace ledcard::protocol
