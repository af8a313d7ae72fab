// Any datagram a card (or anything else on the network) may send to the search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "protocol/discovery.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ledcard::ByteView datagram(data, size);
  const ledcard::protocol::DiscoveryFields fields =
      ledcard::protocol::DecodeDiscoveryFields(datagram);

  ledcard::protocol::DeviceList list;
  const auto first = list.Accept(datagram);
  // The first reply of a search is always listed, and a repeat never is.
  if (!first || list.Accept(datagram) || list.size() != 1) std::abort();
  if (first->Row.Mac != fields.MacText || first->Row.Ip != fields.IpText) std::abort();
  if (first->Row.Model.empty()) std::abort();
  if (!fields.MacText.empty() && fields.MacText.size() != 17) std::abort();
  return 0;
}
