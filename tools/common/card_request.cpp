/*
 * Sorts one received datagram into a request kind by trying the three fixed-size frames first and
 * the write decoder last; whatever none of them accepts keeps the default kind, Unknown.
 */
#include "common/card_request.h"

#include <algorithm>

#include "protocol/frames.h"

namespace ledcard::tools {

namespace {

// The datagram is exactly one frame of this code and payload length.
bool IsSingleFrame(ByteView datagram, std::uint8_t code, std::size_t payloadLength) {
  // The size is compared first, so datagram[2] is read only when at least four bytes exist. A
  // two-byte payload needs a datagram of exactly 6 bytes.
  return datagram.size() == payloadLength + 4 && datagram[2] == payloadLength &&
         protocol::IsFrameAt(datagram, 0, code);
}

}  // namespace

CardRequest ClassifyCardRequest(ByteView datagram) {
  CardRequest request;
  if (IsSingleFrame(datagram, protocol::CmdSearch, 2)) {
    request.kind = CardRequestKind::Search;
  } else if (IsSingleFrame(datagram, protocol::CmdReadParams, 2)) {
    request.kind = CardRequestKind::ReadByIp;
  } else if (IsSingleFrame(datagram, protocol::CmdReadParamsByMac, request.mac.size())) {
    request.kind = CardRequestKind::ReadByMac;
    std::copy_n(datagram.begin() + 3, request.mac.size(), request.mac.begin());
  } else if (auto write = protocol::DecodeWriteRequest(datagram)) {
    request.kind = CardRequestKind::Write;
    request.write = std::move(write);
  }
  return request;
}

}  // namespace ledcard::tools
