#include "protocol/classify.h"

#include <algorithm>

#include "protocol/frames.h"
#include "protocol/parameter_reply.h"

namespace ledcard::protocol {

namespace {

// The datagram is exactly one frame of this code and payload length.
bool IsSingleFrame(ByteView datagram, std::uint8_t code, std::size_t payloadLength) {
  // The size test runs first, so byte 2 is within the datagram when it is read; a payload of 2
  // needs exactly 6 bytes.
  return datagram.size() == payloadLength + 4 && datagram[2] == payloadLength &&
         IsFrameAt(datagram, 0, code);
}

}  // namespace

DatagramKind Classify(ByteView datagram) {
  if (datagram.size() <= kDiscoveryReplyMaxLength) return DatagramKind::DiscoveryReply;
  return ContainsFrame(datagram, kParameterReplyFrames) ? DatagramKind::ParameterReply
                                                        : DatagramKind::Nothing;
}

CardRequest ClassifyCardRequest(ByteView datagram) {
  CardRequest request;
  if (IsSingleFrame(datagram, CmdSearch, 2)) {
    request.kind = CardRequestKind::Search;
  } else if (IsSingleFrame(datagram, CmdReadParams, 2)) {
    request.kind = CardRequestKind::ReadByIp;
  } else if (IsSingleFrame(datagram, CmdReadParamsByMac, request.mac.size())) {
    request.kind = CardRequestKind::ReadByMac;
    std::copy_n(datagram.begin() + 3, request.mac.size(), request.mac.begin());
  } else if (auto write = DecodeWriteRequest(datagram)) {
    request.kind = CardRequestKind::Write;
    request.write = std::move(write);
  }
  return request;
}

}  // namespace ledcard::protocol
