// From made-up interface data to adapter records.
#include <gtest/gtest.h>
#include <QNetworkAddressEntry>
#include <ostream>

#include "net/adapters.h"

namespace ledcard::net {
namespace {

// Feeds made-up interfaces to the adapter functions, so the results do not depend on the network
// of the machine running the tests. Entry makes one address with its mask, and Facts joins such
// addresses to a name, a hardware text and a loopback flag. The same list then goes to
// EnumerationOf, which gives flat numbered records, and to PlatformAdaptersFrom, which gives
// adapters with their addresses nested. The parser of hardware texts is tested apart, from a
// table.
QNetworkAddressEntry Entry(const char* ip, const char* mask) {
  QNetworkAddressEntry entry;
  entry.setIp(QHostAddress(QString::fromLatin1(ip)));
  entry.setNetmask(QHostAddress(QString::fromLatin1(mask)));
  return entry;
}

InterfaceFacts Facts(const char* name, const char* hardware, bool loopback,
                     QList<QNetworkAddressEntry> addresses) {
  return InterfaceFacts{QString::fromUtf8(name), QString::fromLatin1(hardware), loopback,
                        std::move(addresses)};
}

// Records are numbered by address, not by interface: the second interface's two IPv4 addresses
// take 1 and 2, so wg0 gets 3. What is left out uses up no number.
TEST(AdapterEnumeration, OneRecordPerIpv4AddressLoopbackAndIpv6LeftOut) {
  const std::vector<InterfaceFacts> interfaces = {
      Facts("lo", "00:00:00:00:00:00", true, {Entry("127.0.0.1", "255.0.0.0")}),
      Facts("以太网", "00:1A:2B:3C:4D:5E", false,
            {Entry("192.168.1.20", "255.255.255.0"), Entry("fe80::1", "ffff:ffff:ffff:ffff::"),
             Entry("10.0.0.7", "255.0.0.0")}),
      Facts("wg0", "", false, {Entry("172.16.0.2", "255.255.255.255")}),
      Facts("ifb0", "6E:EF:AB:A9:60:D7", false, {}),
  };
  const AdapterEnumeration enumeration = EnumerationOf(interfaces);
  EXPECT_FALSE(enumeration.Failed);
  EXPECT_EQ(enumeration.Records,
            (std::vector<TAdapterInfo>{{1, "以太网", "192.168.1.20", "00-1A-2B-3C-4D-5E"},
                                       {2, "以太网", "10.0.0.7", "00-1A-2B-3C-4D-5E"},
                                       {3, "wg0", "172.16.0.2", ""}}));

  const std::vector<PlatformAdapter> adapters = PlatformAdaptersFrom(interfaces);
  ASSERT_EQ(adapters.size(), 3u);  // ifb0 is an adapter without an IPv4 address
  ASSERT_EQ(adapters[0].Addresses.size(), 2u);
  EXPECT_EQ(adapters[0].Addresses[0].Mask, "255.255.255.0");
  EXPECT_EQ(adapters[0].Addresses[1].Mask, "255.0.0.0");
  EXPECT_EQ(adapters[0].HardwareAddress,
            (std::vector<std::uint8_t>{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
}

TEST(AdapterEnumeration, FailsWhenThereIsNoInterfaceButLoopback) {
  const std::vector<InterfaceFacts> onlyLoopback = {
      Facts("lo", "00:00:00:00:00:00", true, {Entry("127.0.0.1", "255.0.0.0")})};
  // The spans are spelled out because a braced list in a range-for needs one element type.
  for (std::span<const InterfaceFacts> interfaces :
       {std::span<const InterfaceFacts>(), std::span<const InterfaceFacts>(onlyLoopback)}) {
    const AdapterEnumeration enumeration = EnumerationOf(interfaces);
    EXPECT_TRUE(enumeration.Failed);
    EXPECT_TRUE(enumeration.Records.empty());
  }
}

struct HardwareCase {
  const char* text;
  std::vector<std::uint8_t> bytes;
};
// GoogleTest finds this by its name and shows the text in place of the struct's raw bytes.
void PrintTo(const HardwareCase& c, std::ostream* out) { *out << '"' << c.text << '"'; }

class HardwareAddressText : public ::testing::TestWithParam<HardwareCase> {};

// One malformed pair empties the whole result, with no bytes kept from the good pairs before it.
// Six bytes are not required: "A0:B1" gives two.
TEST_P(HardwareAddressText, ParsesPairsOfHexDigitsOnly) {
  EXPECT_EQ(HardwareAddressBytes(QString::fromLatin1(GetParam().text)), GetParam().bytes);
}

INSTANTIATE_TEST_SUITE_P(
    QtForms, HardwareAddressText,
    ::testing::Values(HardwareCase{"02:FC:00:00:00:01", {0x02, 0xFC, 0x00, 0x00, 0x00, 0x01}},
                      HardwareCase{"02-fc-00-00-00-01", {0x02, 0xFC, 0x00, 0x00, 0x00, 0x01}},
                      HardwareCase{"A0:B1", {0xA0, 0xB1}}, HardwareCase{"", {}},
                      HardwareCase{"02:FC:0:00:00:01", {}}, HardwareCase{"02:FC:GG:00:00:01", {}},
                      HardwareCase{"02:FC:00:00:00:", {}}));

}  // namespace
}  // namespace ledcard::net
