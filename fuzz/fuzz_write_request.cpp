// Any datagram as a card reads a write request: decode, store, answer, and read the answer
// back. Whatever the card took must come back unchanged through its own reply.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/card_side.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ledcard::protocol;
  const auto write = DecodeWriteRequest(ledcard::ByteView(data, size));
  if (!write) return 0;

  ParameterSet card;
  ApplyWrite(card, *write);
  const ledcard::Bytes reply = EncodeParameterReply(card);
  if (reply.size() != 171) std::abort();
  const ParameterReply read = DecodeParameterReply(reply);
  if (!read.CardIP || *read.CardIP != card.CardIP) std::abort();
  if (!read.ServerPort || *read.ServerPort != card.ServerPort) std::abort();
  // What the card stored is what the tool would have written: a block the tool accepts
  // confirms against the card's answer.
  if (ValidateForWrite(card).ok() && !WriteDifferences(card, write->CarriesDomain, read).empty()) {
    std::abort();
  }
  return 0;
}
