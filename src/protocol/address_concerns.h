#pragma once
// Addresses that would leave a card unreachable once written: a card IP that is no usable
// host address of its subnet, a mask that is no subnet mask, a gateway the card cannot reach.
// They are written only when the operator says so a second time (the window asks, the client
// takes --force), so each concern names its field and says why.
#include <string>
#include <vector>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"

namespace ledcard::protocol {

enum class AddressConcernKind {
  ThisNetwork,           // 0.0.0.0/8, "this network": no host has such an address
  LimitedBroadcast,      // 255.255.255.255
  Multicast,             // 224.0.0.0/4
  Reserved,              // 240.0.0.0/4, other than 255.255.255.255
  Loopback,              // 127.0.0.0/8: every host keeps it for itself
  SubnetNetwork,         // the subnet's own address (host bits all 0)
  SubnetBroadcast,       // the subnet's broadcast address (host bits all 1)
  MaskZero,              // 0.0.0.0: every address would count as the card's own subnet
  MaskNotContiguous,     // its one bits do not all come first
  MaskSingleHost,        // 255.255.255.255: no other host on the card's subnet
  GatewayOutsideSubnet,  // the card sends to its gateway directly, so it must be on its subnet
};

struct AddressConcern {
  std::string field;  // "CardIP", "SubnetMask" or "Gateway"
  AddressConcernKind kind = AddressConcernKind::ThisNetwork;
  std::string value;   // the address, dotted
  std::string subnet;  // the card's subnet, "192.168.1.0/24", for the kinds that name it
  std::string reason;  // in English: "CardIP 192.168.1.255 is the broadcast address of ..."
  bool operator==(const AddressConcern&) const = default;
};

// The concerns about the card IP, the mask and the gateway, in that order. A gateway of
// 0.0.0.0 means none and is no concern; a subnet of 31 or 32 bits has no network and
// broadcast address of its own. A card configured by DHCP (IpConfigMode 1) takes its address
// from the DHCP server: nothing written decides where it answers, so nothing is of concern.
std::vector<AddressConcern> AddressConcerns(const ParameterSet& values);

// The concerns of `written` that the card does not show already: a field and kind of concern
// that the card's reply (`reported`, nullptr when there is none) already has is not asked
// again, since the card answered with it. Without a reply carrying the card IP, mask and
// gateway, every concern of `written`.
std::vector<AddressConcern> NewAddressConcerns(const ParameterSet& written,
                                               const ParameterReply* reported);

// The reasons joined by "; ", for one line of text.
std::string AddressConcernsText(const std::vector<AddressConcern>& concerns);

}  // namespace ledcard::protocol
