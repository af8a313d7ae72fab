#include <gtest/gtest.h>

#include <set>

#include "protocol/scan_modes.h"

namespace ledcard::protocol {
namespace {

TEST(BuildScanModeList, HoldsTheNinetyFiveEntriesInOrder) {
  const std::vector<rScanMode> list = BuildScanModeList("Static Scan");
  ASSERT_EQ(list.size(), 95u);
  std::set<std::int32_t> codes;
  for (std::size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].Position, static_cast<std::int32_t>(i));
    EXPECT_NE(list[i].Code, 0);
    codes.insert(list[i].Code);
  }
  EXPECT_EQ(codes.size(), 95u) << "codes must be distinct";

  struct Entry {
    std::size_t position;
    const char* text;
    std::int32_t code;
  };
  const Entry samples[] = {
      {0, "1/16 (A)", 1},          {1, "1/16 (B)", 16},         {3, "1/16 (D)", 48},
      {4, "1/16 (E)", 120},        {9, "1/16 (J)", 125},        {10, "1/8  (A)", 2},
      {12, "1/8  (C)", 30},        {21, "1/8  (L)", 39},        {22, "1/4  (A)", 4},
      {33, "1/4  (L)", 15},        {34, "1/4  (M)", 17},        {37, "1/4  (P)", 130},
      {39, "1/4  (R)", 132},       {40, "1/32  (A)", 50},       {47, "1/32  (H)", 57},
      {48, "Static Scan (A)", 20}, {57, "Static Scan (J)", 29}, {58, "Static Scan (K)", 40},
      {60, "Static Scan (M)", 42}, {61, "1/10  (A)", 60},       {70, "1/10  (J)", 69},
      {74, "1/12  (D)", 73},       {75, "1/20  (A)", 80},       {82, "1/24  (D)", 93},
      {83, "1/5  (A)", 100},       {90, "1/5  (H)", 107},       {91, "1/6  (A)", 110},
      {94, "1/6  (D)", 113},
  };
  for (const Entry& e : samples) {
    EXPECT_EQ(list[e.position].Text, e.text) << e.position;
    EXPECT_EQ(list[e.position].Code, e.code) << e.position;
  }
}

TEST(BuildScanModeList, OnlyTheStaticEntriesFollowTheWord) {
  const auto english = BuildScanModeList("Static Scan");
  const auto chinese = BuildScanModeList("静态扫描");
  ASSERT_EQ(chinese.size(), english.size());
  EXPECT_EQ(chinese[48].Text, "静态扫描 (A)");
  for (std::size_t i = 0; i < english.size(); ++i) {
    const bool staticEntry = i >= 48 && i <= 60;
    // The texts must differ for the static entries and match for the rest, so one comparison
    // covers both.
    EXPECT_EQ(english[i].Text == chinese[i].Text, !staticEntry) << i;
    EXPECT_EQ(english[i].Code, chinese[i].Code) << i;
  }
}

TEST(ScanModeLookup, PositionToCode) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1},   {1, 16},   {47, 57}, {48, 20},
                                                         {60, 42}, {94, 113}, {-1, 0},  {95, 0}};
  for (const auto& [position, code] : cases) {
    EXPECT_EQ(ScanModeLookup(0, position), code) << position;
  }
}

TEST(ScanModeLookup, CodeToPosition) {
  const std::pair<std::int32_t, std::int32_t> cases[] = {{1, 0},    {16, 1}, {17, 34}, {132, 39},
                                                         {113, 94}, {0, 0},  {58, 0},  {200, 0},
                                                         {-5, 0},   {300, 0}};
  for (const auto& [code, position] : cases) {
    EXPECT_EQ(ScanModeLookup(1, code), position) << code;
  }
}

TEST(ScanModeLookup, AgreesWithTheCatalogueBothWaysAndRefusesOtherDirections) {
  for (const rScanMode& entry : BuildScanModeList("S")) {
    EXPECT_EQ(ScanModeLookup(0, entry.Position), entry.Code);
    EXPECT_EQ(ScanModeLookup(1, entry.Code), entry.Position);
  }
  EXPECT_EQ(ScanModeLookup(2, 1), 0);
  EXPECT_EQ(ScanModeLookup(-1, 1), 0);
}

}  // namespace
}  // namespace ledcard::protocol
