// Windows' adapter list read into address records: descriptions, hardware addresses and the
// address chain of each adapter, in the order Windows gives them.
// winsock2.h comes before every header that builds on it.
#include <winsock2.h>

#include <iphlpapi.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "net/adapters.h"

namespace ledcard::net {
namespace {

void SetText(char* field, std::size_t capacity, const char* text) {
  std::memset(field, 0, capacity);
  std::strncpy(field, text, capacity);  // a text of the full capacity keeps no NUL
}

void SetAddress(IP_ADDR_STRING& entry, const char* address, const char* mask) {
  SetText(entry.IpAddress.String, sizeof entry.IpAddress.String, address);
  SetText(entry.IpMask.String, sizeof entry.IpMask.String, mask);
}

TEST(WindowsAdapters, EveryAddressOfEveryAdapterIsARecordInOrder) {
  std::array<IP_ADAPTER_INFO, 3> adapters{};
  IP_ADDR_STRING secondAddress{};
  adapters[0].Next = &adapters[1];
  adapters[1].Next = &adapters[2];

  SetText(adapters[0].Description, sizeof adapters[0].Description, "Intel(R) Ethernet I219-V");
  adapters[0].AddressLength = 6;
  const unsigned char mac[] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  std::memcpy(adapters[0].Address, mac, sizeof mac);
  SetAddress(adapters[0].IpAddressList, "192.168.1.10", "255.255.255.0");
  adapters[0].IpAddressList.Next = &secondAddress;
  SetAddress(secondAddress, "10.0.0.10", "255.0.0.0");

  // An adapter without a hardware address and with no address yet.
  SetText(adapters[1].Description, sizeof adapters[1].Description, "VPN tunnel");
  SetAddress(adapters[1].IpAddressList, "0.0.0.0", "0.0.0.0");

  // A description that fills its whole field, without a NUL.
  const std::string longest(sizeof adapters[2].Description, 'D');
  SetText(adapters[2].Description, sizeof adapters[2].Description, longest.c_str());
  adapters[2].AddressLength = 8;  // the field's size; only that much is read
  SetAddress(adapters[2].IpAddressList, "172.16.0.1", "255.255.0.0");

  const std::vector<PlatformAdapter> platform = PlatformAdaptersFrom(&adapters[0]);
  ASSERT_EQ(platform.size(), 3u);
  EXPECT_EQ(platform[2].Description, longest);
  EXPECT_EQ(platform[2].HardwareAddress.size(), 8u);
  ASSERT_EQ(platform[0].Addresses.size(), 2u);
  EXPECT_EQ(platform[0].Addresses[1].Mask, "255.0.0.0");

  EXPECT_EQ(AdapterRecords(platform),
            (std::vector<TAdapterInfo>{
                {1, "Intel(R) Ethernet I219-V", "192.168.1.10", "00-1A-2B-3C-4D-5E"},
                {2, "Intel(R) Ethernet I219-V", "10.0.0.10", "00-1A-2B-3C-4D-5E"},
                {3, "VPN tunnel", "0.0.0.0", ""},
                {4, longest, "172.16.0.1", "00-00-00-00-00-00-00-00"},
            }));
}

TEST(WindowsAdapters, AnEmptyListGivesNoAdapter) {
  EXPECT_TRUE(PlatformAdaptersFrom(nullptr).empty());
}

}  // namespace
}  // namespace ledcard::net
