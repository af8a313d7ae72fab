#include "protocol/write_check.h"

#include <algorithm>

namespace ledcard::protocol {

namespace {

constexpr int kDhcpConfigMode = 1;

template <class T, class Text>
void Compare(std::vector<FieldDifference>& out, const char* field, const T& written,
             const std::optional<T>& reported, Text text) {
  if (!reported) {
    out.push_back(FieldDifference{field, text(written), std::string(), true});
  } else if (!(*reported == written)) {
    out.push_back(FieldDifference{field, text(written), text(*reported), false});
  }
}

}  // namespace

std::vector<FieldDifference> CompareWritten(const ParameterSet& written, bool /*carriedDomain*/,
                                            const ParameterReply& reply) {
  std::vector<FieldDifference> differences;
  const auto dotted = [](const Ipv4& address) { return DottedText(address); };
  // A card told to take its address by DHCP reports the address the DHCP server gave it.
  if (written.IpConfigMode != kDhcpConfigMode) {
    Compare(differences, "CardIP", written.CardIP, reply.CardIP, dotted);
    Compare(differences, "SubnetMask", written.SubnetMask, reply.SubnetMask, dotted);
    Compare(differences, "Gateway", written.Gateway, reply.Gateway, dotted);
  }
  Compare(differences, "ServerAddress", written.ServerAddress, reply.ServerAddress, dotted);
  Compare(differences, "ServerPort", written.ServerPort, reply.ServerPort,
          [](std::uint16_t port) { return std::to_string(port); });
  // A reply that carries none of the compared frames says nothing about the write.
  if (!differences.empty() && std::all_of(differences.begin(), differences.end(),
                                          [](const FieldDifference& d) { return d.Missing; }) &&
      !reply.CardIP && !reply.SubnetMask && !reply.Gateway && !reply.ServerAddress &&
      !reply.ServerPort) {
    return differences;
  }
  std::erase_if(differences, [](const FieldDifference& d) { return d.Missing; });
  return differences;
}

}  // namespace ledcard::protocol
