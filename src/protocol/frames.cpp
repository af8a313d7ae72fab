/*
 * Reads behind a frame's payload start are checked against the end of the datagram, not against
 * the frame's own length, so a field may run on past a short payload. The list form of ScanFrames
 * and ContainsFrame both end in the header's template walk. Frames built here go through
 * AppendFrame, which makes the room that PutFrame then fills; the request builders differ only in
 * code and payload.
 */
#include "protocol/frames.h"

#include <algorithm>
#include <stdexcept>

namespace ledcard::protocol {

bool FoundFrame::byteAt(std::size_t offset, std::uint8_t& out) const {
  const std::size_t start = payloadStart();
  // The subtraction runs only once start is known to lie inside, so it cannot wrap: with 10 bytes
  // and position 4, start is 7 and offsets 0 to 2 pass.
  if (start >= datagram.size() || offset >= datagram.size() - start) return false;
  out = datagram[start + offset];
  return true;
}

bool FoundFrame::bytesAt(std::size_t offset, std::span<std::uint8_t> out) const {
  const std::size_t start = payloadStart();
  if (start > datagram.size()) return false;
  const std::size_t available = datagram.size() - start;
  if (offset > available || out.size() > available - offset) return false;
  std::copy_n(datagram.begin() + static_cast<std::ptrdiff_t>(start + offset), out.size(),
              out.begin());
  return true;
}

bool IsFrameAt(ByteView datagram, std::size_t position, std::uint8_t code) {
  const std::size_t size = datagram.size();
  if (position >= size || size - position < 3) return false;  // p + 2 < S
  if (datagram[position] != kFrameStart || datagram[position + 1] != code) return false;
  const std::size_t endMark = position + 3 + datagram[position + 2];
  return endMark < size && datagram[endMark] == kFrameEnd;
}

void ScanFrames(ByteView datagram, std::span<const std::uint8_t> expectedCodes,
                const std::function<void(const FoundFrame&)>& action) {
  ScanFrames(datagram, FrameCodes(expectedCodes), action);
}

bool ContainsFrame(ByteView datagram, const FrameCodes& expected) {
  bool found = false;
  ScanFrames(datagram, expected, [&found](const FoundFrame&) { found = true; });
  return found;
}

void AppendFrame(Bytes& out, std::uint8_t code, ByteView payload) {
  // Tested before the resize, so out is unchanged when this throws; the length byte could not hold
  // more.
  if (payload.size() > 255) throw std::length_error("frame payload longer than 255 bytes");
  const std::size_t at = out.size();
  out.resize(at + payload.size() + 4);
  PutFrame(out.data() + at, code, payload);
}

Bytes BuildFrame(std::uint8_t code, ByteView payload) {
  Bytes frame;
  AppendFrame(frame, code, payload);
  return frame;
}

Bytes SearchRequest() {
  static constexpr std::uint8_t kPayload[] = {0x00, 0x00};
  return BuildFrame(CmdSearch, kPayload);
}

Bytes ReadRequestByIp() {
  static constexpr std::uint8_t kPayload[] = {0x00, 0x00};
  return BuildFrame(CmdReadParams, kPayload);
}

Bytes ReadRequestByMac(const MacBytes& mac) { return BuildFrame(CmdReadParamsByMac, mac); }

}  // namespace ledcard::protocol
