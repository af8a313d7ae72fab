// Any datagram of parameter-reply length: decode, show, and write back what was shown.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/parameter_reply.h"
#include "protocol/write_check.h"
#include "protocol/write_request.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ledcard::protocol;
  const ledcard::ByteView datagram(data, size);
  const ParameterReply reply = DecodeParameterReply(datagram);
  // Decoding into a reply that held another one gives the same.
  ParameterReply reused = DecodeParameterReply(ledcard::ByteView(data, size / 2));
  DecodeParameterReply(datagram, reused);
  if (!(reused == reply)) std::abort();

  ParameterSet values;
  ApplyReply(values, reply);
  if (ValidateForWrite(values).ok()) {
    const ledcard::MacBytes mac{0x00, 0x0A, 0x35, 0x01, 0x02, 0x03};
    for (const bool byMac : {false, true}) {
      const auto request = BuildWriteRequest(values, byMac, mac);
      if (!request) std::abort();
      const std::size_t expected = (values.ServerByDomain ? 154 : 86) + (byMac ? 10 : 0);
      if (request->size() != expected) std::abort();
    }
    // A block shown from a reply that carried every written field confirms against it. (A
    // domain whose zero byte leaves a control byte at its end is written trimmed, so the card
    // then holds other bytes: that one cannot confirm against the old reply.)
    const bool domainAsWritten =
        !values.ServerByDomain ||
        (reply.ServerDomain &&
         TrimmedControlAndBlanks(reply.ServerDomain->view()) == reply.ServerDomain->view());
    const bool everything = reply.CardIP && reply.SubnetMask && reply.Gateway &&
                            reply.ServerAddress && reply.ServerPort && reply.DnsServer &&
                            reply.Display && reply.Config && !reply.Config->TwoByteForm &&
                            domainAsWritten;
    if (everything) {
      if (!WriteDifferences(values, values.ServerByDomain, reply).empty()) std::abort();
    }
  }
  return 0;
}
