// Any datagram of parameter-reply length: decode, show, and write back what was shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ledcard::protocol;
  const ledcard::ByteView datagram(data, size);
  const ParameterReply reply = DecodeParameterReply(datagram);

  ParameterSet values;
  ApplyReply(values, reply);
  const bool acknowledged = AcknowledgementTest(reply, ExpectedFrom(values));
  const bool anyCompared = reply.CardIP || reply.SubnetMask || reply.Gateway ||
                           reply.ServerAddress || reply.ServerPort;
  // Once shown, a reply always matches itself, unless it carried nothing to compare.
  if (acknowledged != anyCompared) std::abort();

  if (!ValidateForWrite(values)) {
    const ledcard::MacBytes mac{0x00, 0x0A, 0x35, 0x01, 0x02, 0x03};
    for (const bool byMac : {false, true}) {
      const auto request = BuildWriteRequest(values, byMac, mac);
      if (!request) std::abort();
      const std::size_t expected =
          (values.ServerByDomain ? 154 : 86) + (byMac ? 10 : 0);
      if (request->size() != expected) std::abort();
    }
  }
  return 0;
}
