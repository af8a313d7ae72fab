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
  // What the new card tells of itself is what the list's row and record tell of it.
  const ledcard::protocol::DeviceRow row = first->row();
  if (row.Mac != fields.MacText || row.Ip != fields.IpText) std::abort();
  if (row.Model.empty() || row != list.row(0)) std::abort();
  if (first->MaskText() != fields.MaskText || first->MaskText() != list.record(0).MaskText) {
    std::abort();
  }
  if (!fields.MacText.empty() && fields.MacText.size() != 17) std::abort();
  return 0;
}
