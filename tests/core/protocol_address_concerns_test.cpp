// Addresses that would leave a card unreachable: each one named with its field and why, and
// only those a write brings that the card does not already show.
#include <gtest/gtest.h>

#include "core/protocol_fixtures.h"
#include "protocol/address_concerns.h"

namespace ledcard::protocol {
namespace {

using namespace testing;

ParameterSet Addresses(Ipv4 card, Ipv4 mask, Ipv4 gateway, int configuration = 0) {
  ParameterSet values;
  values.CardIP = card;
  values.SubnetMask = mask;
  values.Gateway = gateway;
  values.IpConfigMode = configuration;
  return values;
}

constexpr Ipv4 kMask24 = {255, 255, 255, 0};
constexpr Ipv4 kGateway = {192, 168, 1, 1};

struct ConcernCase {
  const char* name;
  ParameterSet values;
  // field, kind, reason; nothing for a reachable card
  std::vector<std::tuple<std::string, AddressConcernKind, std::string>> expected;
};

void PrintTo(const ConcernCase& c, std::ostream* out) { *out << c.name; }

class Concerns : public ::testing::TestWithParam<ConcernCase> {};

TEST_P(Concerns, NameTheFieldAndWhy) {
  std::vector<std::tuple<std::string, AddressConcernKind, std::string>> found;
  for (const AddressConcern& concern : AddressConcerns(GetParam().values)) {
    found.emplace_back(concern.field, concern.kind, concern.reason);
  }
  EXPECT_EQ(found, GetParam().expected);
}

using K = AddressConcernKind;

INSTANTIATE_TEST_SUITE_P(
    Values, Concerns,
    ::testing::Values(
        ConcernCase{"reachable", Addresses({192, 168, 1, 100}, kMask24, kGateway), {}},
        ConcernCase{"noGatewayIsNone", Addresses({192, 168, 1, 100}, kMask24, {0, 0, 0, 0}), {}},
        ConcernCase{"thirtyOneBitsHaveNoBroadcast",
                    Addresses({10, 0, 0, 0}, {255, 255, 255, 254}, {10, 0, 0, 1}),
                    {}},
        ConcernCase{"unspecified",
                    Addresses({0, 0, 0, 0}, kMask24, {0, 0, 0, 0}),
                    {{"CardIP", K::ThisNetwork,
                      "CardIP 0.0.0.0 is no host address (0.0.0.0/8 stands for \"this "
                      "network\")"}}},
        ConcernCase{
            "limitedBroadcast",
            Addresses({255, 255, 255, 255}, kMask24, {0, 0, 0, 0}),
            {{"CardIP", K::LimitedBroadcast, "CardIP 255.255.255.255 is the broadcast address"}}},
        ConcernCase{"multicast",
                    Addresses({224, 0, 0, 5}, kMask24, {0, 0, 0, 0}),
                    {{"CardIP", K::Multicast, "CardIP 224.0.0.5 is a multicast address"}}},
        ConcernCase{
            "reserved",
            Addresses({250, 1, 2, 3}, kMask24, {0, 0, 0, 0}),
            {{"CardIP", K::Reserved, "CardIP 250.1.2.3 is a reserved address (240.0.0.0/4)"}}},
        ConcernCase{"loopback",
                    Addresses({127, 0, 0, 5}, {255, 0, 0, 0}, {127, 0, 0, 1}),
                    {{"CardIP", K::Loopback,
                      "CardIP 127.0.0.5 is a loopback address, which no other host reaches"}}},
        ConcernCase{"loopbackBroadcast",
                    Addresses({127, 255, 255, 255}, {255, 0, 0, 0}, {127, 0, 0, 1}),
                    {{"CardIP", K::Loopback,
                      "CardIP 127.255.255.255 is a loopback address, which no other host "
                      "reaches"},
                     {"CardIP", K::SubnetBroadcast,
                      "CardIP 127.255.255.255 is the broadcast address of the subnet "
                      "127.0.0.0/8"}}},
        ConcernCase{"subnetsNetworkAddress",
                    Addresses({192, 168, 1, 0}, kMask24, kGateway),
                    {{"CardIP", K::SubnetNetwork,
                      "CardIP 192.168.1.0 is the network address of the subnet "
                      "192.168.1.0/24"}}},
        ConcernCase{"subnetsBroadcastAddress",
                    Addresses({192, 168, 1, 255}, kMask24, kGateway),
                    {{"CardIP", K::SubnetBroadcast,
                      "CardIP 192.168.1.255 is the broadcast address of the subnet "
                      "192.168.1.0/24"}}},
        ConcernCase{"broadcastOfAWiderSubnet",
                    Addresses({10, 1, 255, 255}, {255, 255, 0, 0}, {10, 1, 0, 1}),
                    {{"CardIP", K::SubnetBroadcast,
                      "CardIP 10.1.255.255 is the broadcast address of the subnet 10.1.0.0/16"}}},
        ConcernCase{"maskZero",
                    Addresses({192, 168, 1, 100}, {0, 0, 0, 0}, kGateway),
                    {{"SubnetMask", K::MaskZero,
                      "SubnetMask 0.0.0.0 is no subnet mask: every address would count as the "
                      "card's own subnet"}}},
        ConcernCase{"maskNotContiguous",
                    Addresses({192, 168, 1, 100}, {1, 2, 3, 4}, kGateway),
                    {{"SubnetMask", K::MaskNotContiguous,
                      "SubnetMask 1.2.3.4 is not a subnet mask: its one bits must come first, "
                      "as in 255.255.255.0"}}},
        ConcernCase{"maskWithAHole",
                    Addresses({192, 168, 1, 100}, {255, 0, 255, 0}, kGateway),
                    {{"SubnetMask", K::MaskNotContiguous,
                      "SubnetMask 255.0.255.0 is not a subnet mask: its one bits must come "
                      "first, as in 255.255.255.0"}}},
        ConcernCase{"maskOfOneHost",
                    Addresses({192, 168, 1, 100}, {255, 255, 255, 255}, kGateway),
                    {{"SubnetMask", K::MaskSingleHost,
                      "SubnetMask 255.255.255.255 leaves no other host on the card's subnet"}}},
        ConcernCase{"gatewayOutside",
                    Addresses({192, 168, 1, 100}, kMask24, {192, 168, 2, 1}),
                    {{"Gateway", K::GatewayOutsideSubnet,
                      "Gateway 192.168.2.1 is outside the card's subnet 192.168.1.0/24"}}},
        ConcernCase{"gatewayIsTheSubnetsBroadcast",
                    Addresses({192, 168, 1, 100}, kMask24, {192, 168, 1, 255}),
                    {{"Gateway", K::SubnetBroadcast,
                      "Gateway 192.168.1.255 is the broadcast address of the subnet "
                      "192.168.1.0/24"}}},
        // A card IP that is no host's has no subnet to judge the gateway by.
        ConcernCase{"noHostSoNoGatewayConcern",
                    Addresses({0, 0, 0, 0}, kMask24, kGateway),
                    {{"CardIP", K::ThisNetwork,
                      "CardIP 0.0.0.0 is no host address (0.0.0.0/8 stands for \"this "
                      "network\")"}}},
        ConcernCase{"everyFieldInOrder",
                    Addresses({224, 1, 1, 1}, {0, 255, 0, 0}, {10, 0, 0, 1}),
                    {{"CardIP", K::Multicast, "CardIP 224.1.1.1 is a multicast address"},
                     {"SubnetMask", K::MaskNotContiguous,
                      "SubnetMask 0.255.0.0 is not a subnet mask: its one bits must come first, "
                      "as in 255.255.255.0"}}},
        // A DHCP server gives the card its address: the written one decides nothing.
        ConcernCase{"dhcp", Addresses({0, 0, 0, 0}, {0, 0, 0, 0}, {1, 2, 3, 4}, 1), {}}),
    [](const ::testing::TestParamInfo<ConcernCase>& info) { return std::string(info.param.name); });

TEST(NewAddressConcerns, WhatTheCardAlreadyShowsIsNotAskedAgain) {
  // The card answers on loopback (an emulator): another loopback address is no news.
  const ParameterReply emulated =
      DecodeParameterReply(Join({Hex("A1 05 04 7F 00 00 05 FF"), Hex("A1 06 04 FF 00 00 00 FF"),
                                 Hex("A1 07 04 7F 00 00 01 FF"), Hex("A1 19 01 00 FF")}));
  ParameterSet moved = Addresses({127, 0, 0, 6}, {255, 0, 0, 0}, {127, 0, 0, 1});
  EXPECT_TRUE(NewAddressConcerns(moved, &emulated).empty());
  EXPECT_EQ(NewAddressConcerns(moved, nullptr).size(), 1u);
  moved.CardIP = {127, 255, 255, 255};
  const std::vector<AddressConcern> onLoopback = NewAddressConcerns(moved, &emulated);
  ASSERT_EQ(onLoopback.size(), 1u);
  EXPECT_EQ(onLoopback[0].kind, AddressConcernKind::SubnetBroadcast);

  // A card whose gateway is already outside its subnet answered all the same: a write that
  // keeps it is not asked about it, one that moves the card onto its broadcast address is.
  const ParameterReply card = DecodeParameterReply(
      Join({IpFrame(), MaskFrame(), Hex("A1 07 04 C0 A8 02 01 FF"), Hex("A1 19 01 00 FF")}));
  ParameterSet written = Addresses({192, 168, 1, 101}, kMask24, {192, 168, 2, 1});
  EXPECT_TRUE(NewAddressConcerns(written, &card).empty());
  written.CardIP = {192, 168, 1, 255};
  const std::vector<AddressConcern> news = NewAddressConcerns(written, &card);
  ASSERT_EQ(news.size(), 1u);
  EXPECT_EQ(news[0].field, "CardIP");
  EXPECT_EQ(news[0].kind, AddressConcernKind::SubnetBroadcast);
  EXPECT_EQ(news[0].subnet, "192.168.1.0/24");
}

TEST(NewAddressConcerns, AReplyWithoutTheAddressesShowsNothingHeld) {
  // Without the mask frame the card's mask is unknown, not 0.0.0.0.
  const ParameterReply partial = DecodeParameterReply(Join({IpFrame(), GatewayFrame()}));
  const ParameterSet written = Addresses({192, 168, 1, 100}, {0, 0, 0, 0}, kGateway);
  EXPECT_EQ(NewAddressConcerns(written, &partial), AddressConcerns(written));
}

TEST(AddressConcernsText, JoinsTheReasons) {
  const ParameterSet values = Addresses({0, 0, 0, 0}, {1, 2, 3, 4}, {0, 0, 0, 0});
  EXPECT_EQ(AddressConcernsText(AddressConcerns(values)),
            "CardIP 0.0.0.0 is no host address (0.0.0.0/8 stands for \"this network\"); "
            "SubnetMask 1.2.3.4 is not a subnet mask: its one bits must come first, as in "
            "255.255.255.0");
}

}  // namespace
}  // namespace ledcard::protocol
