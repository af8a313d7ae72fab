#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "net/core/adapter_text.h"

namespace ledcard::net {
namespace {

using Pieces = std::vector<std::string>;

// One row of the splitting table: the input, the delimiter as a whole string, and the pieces in
// order.
struct Split {
  std::string text;
  std::string delimiter;
  Pieces expected;
};

class SplitCase : public ::testing::TestWithParam<Split> {};

TEST_P(SplitCase, KeepsOnlyNonEmptyPieces) {
  EXPECT_EQ(SplitByDelimiter(GetParam().text, GetParam().delimiter), GetParam().expected)
      << "text \"" << GetParam().text << "\"";
}

// Runs of delimiters and those at either end yield no pieces: "a--b----c--" gives a, b and c. A
// longer delimiter matches only whole, so "a-b--c" keeps its single dash.
INSTANTIATE_TEST_SUITE_P(
    Texts, SplitCase,
    ::testing::Values(Split{"", "\r", {}}, Split{"\r", "\r", {}}, Split{"\r\r\r", "\r", {}},
                      Split{"abc", "\r", {"abc"}}, Split{"a\rb\r", "\r", {"a", "b"}},
                      Split{"\ra\r\rb", "\r", {"a", "b"}}, Split{"a b", " ", {"a", "b"}},
                      Split{"a--b----c--", "--", {"a", "b", "c"}},
                      Split{"a-b--c", "--", {"a-b", "c"}}, Split{"abc", "", {"abc"}}));

TEST(MacBytesToText, WritesUpperCaseHexPairsJoinedByDashes) {
  const std::vector<std::uint8_t> six{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE};
  EXPECT_EQ(MacBytesToText(six), "00-1A-2B-3C-4D-FE");
  // A value below 16 keeps its leading zero.
  const std::vector<std::uint8_t> one{0x0F};
  EXPECT_EQ(MacBytesToText(one), "0F");
  EXPECT_EQ(MacBytesToText({}), "");
}

TEST(AdapterAddressLines, WritesOneLinePerAddressCutAtTheFieldLength) {
  using namespace std::string_literals;
  const std::vector<AdapterAddress> chain{{"192.168.1.100", "255.255.255.0"},
                                          {"10.0.0.1\0garbage"s, "255.0.0.0"},
                                          {"12345678901234567890", "255.255.0.0"}};
  EXPECT_EQ(AdapterAddressLines(chain),
            "A: 192.168.1.100 M: 255.255.255.0\r"
            "A: 10.0.0.1 M: 255.0.0.0\r"
            "A: 1234567890123456 M: 255.255.0.0\r");
  EXPECT_EQ(AdapterAddressLines({}), "");
}

TEST(AdapterRecords, NumbersEveryAddressOfEveryAdapterFromOne) {
  const std::vector<PlatformAdapter> adapters{
      {"Intel(R) Ethernet",
       {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E},
       {{"192.168.1.100", "255.255.255.0"}, {"0.0.0.0", "0.0.0.0"}}},
      {"Loopback", {}, {{"127.0.0.1", "255.0.0.0"}}},
      {"Down adapter", {0x02, 0, 0, 0, 0, 1}, {}}};
  const std::vector<TAdapterInfo> expected{
      {1, "Intel(R) Ethernet", "192.168.1.100", "00-1A-2B-3C-4D-5E"},
      {2, "Intel(R) Ethernet", "0.0.0.0", "00-1A-2B-3C-4D-5E"},
      {3, "Loopback", "127.0.0.1", ""}};
  EXPECT_EQ(AdapterRecords(adapters), expected);
}

TEST(AdapterRecords, KeepsThePlatformFieldLimits) {
  std::vector<std::uint8_t> tenBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  const std::string longName(140, 'x');
  // 131 ASCII bytes and a three-byte character that would cross the 132-byte field.
  const std::string splitName = std::string(131, 'y') + "網";
  const std::vector<PlatformAdapter> adapters{{longName, tenBytes, {{"10.1.2.3", "255.0.0.0"}}},
                                              {splitName, {}, {{"", "255.0.0.0"}}}};
  const auto records = AdapterRecords(adapters);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].Description, std::string(132, 'x'));
  EXPECT_EQ(records[0].Mac, "01-02-03-04-05-06-07-08");
  EXPECT_EQ(records[1].Description, std::string(131, 'y'));
  EXPECT_EQ(records[1].IpAddress, "");
  EXPECT_EQ(records[1].Id, 2);
}

}  // namespace
}  // namespace ledcard::net
