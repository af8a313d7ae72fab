#include "protocol/address_concerns.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace ledcard::protocol {

namespace {

constexpr int kDhcpConfiguration = 1;
// Subnets of 31 and 32 bits have no network and broadcast address of their own.
constexpr int kLongestPrefixWithBroadcast = 30;

std::uint32_t Number(const Ipv4& address) {
  return (std::uint32_t{address[0]} << 24) | (std::uint32_t{address[1]} << 16) |
         (std::uint32_t{address[2]} << 8) | std::uint32_t{address[3]};
}

Ipv4 Address(std::uint32_t number) {
  return {static_cast<std::uint8_t>(number >> 24), static_cast<std::uint8_t>(number >> 16),
          static_cast<std::uint8_t>(number >> 8), static_cast<std::uint8_t>(number)};
}

// The prefix length of a mask whose one bits all come first; nothing for any other.
std::optional<int> PrefixLength(const Ipv4& mask) {
  const std::uint32_t bits = Number(mask);
  const int ones = std::countl_one(bits);
  if (ones < 32 && (bits << ones) != 0) return std::nullopt;
  return ones;
}

std::string SubnetText(const Ipv4& address, std::uint32_t mask, int prefix) {
  return DottedText(Address(Number(address) & mask)) + "/" + std::to_string(prefix);
}

class Concerns {
 public:
  void Add(const char* field, AddressConcernKind kind, const Ipv4& value, std::string what,
           std::string subnet = {}) {
    std::string reason = std::string(field) + " " + DottedText(value) + " " + what;
    if (!subnet.empty()) reason += " " + subnet;
    list_.push_back({field, kind, DottedText(value), std::move(subnet), std::move(reason)});
  }
  std::vector<AddressConcern> Take() { return std::move(list_); }

 private:
  std::vector<AddressConcern> list_;
};

// Whatever the subnet: an address no host may have as its own, or (loopback) no other host
// reaches. True when the address is no host's at all, so that its subnet says nothing more.
bool AddNoHostAddress(Concerns& concerns, const char* field, const Ipv4& address) {
  const std::uint8_t first = address[0];
  if (first == 0) {
    concerns.Add(field, AddressConcernKind::ThisNetwork, address,
                 "is no host address (0.0.0.0/8 stands for \"this network\")");
  } else if (first == 127) {
    // A host of its own subnet all the same (an emulator's cards live there).
    concerns.Add(field, AddressConcernKind::Loopback, address,
                 "is a loopback address, which no other host reaches");
    return false;
  } else if (address == Ipv4{255, 255, 255, 255}) {
    concerns.Add(field, AddressConcernKind::LimitedBroadcast, address, "is the broadcast address");
  } else if (first >= 224 && first <= 239) {
    concerns.Add(field, AddressConcernKind::Multicast, address, "is a multicast address");
  } else if (first >= 240) {
    concerns.Add(field, AddressConcernKind::Reserved, address,
                 "is a reserved address (240.0.0.0/4)");
  } else {
    return false;
  }
  return true;
}

// The subnet's own address and its broadcast address are no host's.
void AddSubnetEnd(Concerns& concerns, const char* field, const Ipv4& address, std::uint32_t mask,
                  int prefix, const std::string& subnet) {
  if (prefix > kLongestPrefixWithBroadcast) return;
  const std::uint32_t host = Number(address) & ~mask;
  if (host == 0) {
    concerns.Add(field, AddressConcernKind::SubnetNetwork, address,
                 "is the network address of the subnet", subnet);
  } else if (host == ~mask) {
    concerns.Add(field, AddressConcernKind::SubnetBroadcast, address,
                 "is the broadcast address of the subnet", subnet);
  }
}

}  // namespace

std::vector<AddressConcern> AddressConcerns(const ParameterSet& values) {
  if (values.IpConfigMode == kDhcpConfiguration) return {};
  Concerns concerns;
  const std::optional<int> prefix = PrefixLength(values.SubnetMask);
  const bool maskUsable = prefix && *prefix > 0;
  const std::uint32_t mask = Number(values.SubnetMask);
  const std::string subnet = maskUsable ? SubnetText(values.CardIP, mask, *prefix) : std::string();

  const bool cardIsNoHost = AddNoHostAddress(concerns, "CardIP", values.CardIP);
  if (!cardIsNoHost && maskUsable) {
    AddSubnetEnd(concerns, "CardIP", values.CardIP, mask, *prefix, subnet);
  }

  if (!prefix) {
    concerns.Add("SubnetMask", AddressConcernKind::MaskNotContiguous, values.SubnetMask,
                 "is not a subnet mask: its one bits must come first, as in 255.255.255.0");
  } else if (*prefix == 0) {
    concerns.Add("SubnetMask", AddressConcernKind::MaskZero, values.SubnetMask,
                 "is no subnet mask: every address would count as the card's own subnet");
  } else if (*prefix == 32) {
    concerns.Add("SubnetMask", AddressConcernKind::MaskSingleHost, values.SubnetMask,
                 "leaves no other host on the card's subnet");
  }

  // A gateway is judged against the card's subnet; without a usable mask, or with a card IP
  // that is no host's, there is none.
  if (values.Gateway != Ipv4{} && maskUsable && *prefix < 32 && !cardIsNoHost) {
    if ((Number(values.Gateway) & mask) != (Number(values.CardIP) & mask)) {
      concerns.Add("Gateway", AddressConcernKind::GatewayOutsideSubnet, values.Gateway,
                   "is outside the card's subnet", subnet);
    } else {
      AddSubnetEnd(concerns, "Gateway", values.Gateway, mask, *prefix, subnet);
    }
  }
  return concerns.Take();
}

std::vector<AddressConcern> NewAddressConcerns(const ParameterSet& written,
                                               const ParameterReply* reported) {
  std::vector<AddressConcern> concerns = AddressConcerns(written);
  if (reported == nullptr || !reported->CardIP || !reported->SubnetMask || !reported->Gateway) {
    return concerns;
  }
  ParameterSet card;
  ApplyReply(card, *reported);
  const std::vector<AddressConcern> held = AddressConcerns(card);
  std::erase_if(concerns, [&held](const AddressConcern& concern) {
    return std::ranges::any_of(held, [&concern](const AddressConcern& old) {
      return old.field == concern.field && old.kind == concern.kind;
    });
  });
  return concerns;
}

std::string AddressConcernsText(const std::vector<AddressConcern>& concerns) {
  std::string text;
  for (const AddressConcern& concern : concerns) {
    if (!text.empty()) text += "; ";
    text += concern.reason;
  }
  return text;
}

}  // namespace ledcard::protocol
