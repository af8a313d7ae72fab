/*
 * Pins the text and number conversions with fixed inputs and results. HexTextToInt counts unusable
 * characters as zero, whereas the address parsers reject a malformed text and say so by returning
 * false.
 */
#include <gtest/gtest.h>

#include "protocol/bytes.h"
#include "protocol/conversions.h"

namespace ledcard::protocol {
namespace {

TEST(HexTextToInt, ReadsAnyCaseAndCountsOtherCharactersAsZero) {
  EXPECT_EQ(HexTextToInt(""), 0u);
  EXPECT_EQ(HexTextToInt("1A"), 26u);
  EXPECT_EQ(HexTextToInt("1a"), 26u);
  EXPECT_EQ(HexTextToInt("FF"), 255u);
  EXPECT_EQ(HexTextToInt("G1"), 1u);   // G counts 0
  EXPECT_EQ(HexTextToInt("1:"), 16u);  // ":" counts 0 in its place
}

TEST(BitText, LowBitsMostSignificantFirst) {
  EXPECT_EQ(BitText(3, 4), "0011");
  // 0x1F is 11111 in binary; the bit above the width is dropped.
  EXPECT_EQ(BitText(0x1F, 4), "1111");
  EXPECT_EQ(BitText(1, 2), "01");
  EXPECT_EQ(BitText(5, 0), "");
  // Bit 31 lands in the third of 34 places; the two before it must be 0, and shifting a 32-bit
  // value that far is undefined in C++.
  EXPECT_EQ(BitText(0x80000000U, 34), "0010000000000000000000000000000000");
}

TEST(BinaryTextToInt, WeighsDigitsByPowersOfTwo) {
  EXPECT_EQ(BinaryTextToInt(""), 0u);
  EXPECT_EQ(BinaryTextToInt("00111111"), 0x3Fu);
  EXPECT_EQ(BinaryTextToInt("1"), 1u);
  EXPECT_EQ(BinaryTextToInt("10000000"), 128u);
}

TEST(Nibbles, PackAndUnpack) {
  EXPECT_EQ(PackNibbles(1, 0xE), 0x1E);
  EXPECT_EQ(PackNibbles(0x12, 0x34), 0x24);  // only the low nibbles count
  // Packing equals joining the two 4-bit texts: "0010" and "0001" give 00100001, which is 0x21.
  EXPECT_EQ(PackNibbles(2, 1), BinaryTextToInt(BitText(2, 4) + BitText(1, 4)));
  EXPECT_EQ(UnpackNibbles(0x0F), (std::pair<unsigned, unsigned>{0, 0xF}));
  EXPECT_EQ(UnpackNibbles(0xA5), (std::pair<unsigned, unsigned>{0xA, 0x5}));
}

TEST(AddressTexts, DottedAndMacForms) {
  EXPECT_EQ(DottedText({192, 168, 1, 100}), "192.168.1.100");
  EXPECT_EQ(DottedText({0, 0, 0, 0}), "0.0.0.0");
  EXPECT_EQ(MacText({0x00, 0x0A, 0x35, 0x01, 0x02, 0xFE}), "00:0A:35:01:02:FE");

  Ipv4 ip{};
  EXPECT_TRUE(ParseDotted("10.0.0.255", ip));
  EXPECT_EQ(ip, (Ipv4{10, 0, 0, 255}));
  for (const char* bad : {"", "10.0.0", "10.0.0.256", "10.0.0.1.", "10..0.1", " 10.0.0.1",
                          "10.0.0.1 ", "a.b.c.d", "1000.0.0.1"}) {
    // Set anew for each text, so a partly parsed address such as 10.0.0 would show if it were
    // written before the parse had failed.
    Ipv4 untouched{1, 2, 3, 4};
    EXPECT_FALSE(ParseDotted(bad, untouched)) << bad;
    EXPECT_EQ(untouched, (Ipv4{1, 2, 3, 4})) << bad;
  }

  MacBytes mac{};
  EXPECT_TRUE(ParseMacText("00:1A:2B:3C:4D:5E", mac));
  EXPECT_EQ(mac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  EXPECT_TRUE(ParseMacText("00-1a-2b-3c-4d-5f", mac));
  EXPECT_EQ(mac[5], 0x5F);
  // Both separators are accepted, but not mixed within one address.
  for (const char* bad : {"", "00:1A:2B:3C:4D", "00:1A:2B-3C:4D:5E", "00:1A:2B:3C:4D:5G",
                          "001A2B3C4D5E", "00:1A:2B:3C:4D:5E:"}) {
    EXPECT_FALSE(ParseMacText(bad, mac)) << bad;
  }
}

}  // namespace
}  // namespace ledcard::protocol
