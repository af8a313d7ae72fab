// What a card would not hold as written is refused before a request is built: the DNS mode
// that a hand-set IP overrides, and a domain that a write with the server given by IP does not
// carry.
#include <gtest/gtest.h>

#include <functional>

#include "protocol/held_as_written.h"
#include "protocol/write_request.h"

namespace ledcard::protocol {
namespace {

// A block a write may carry: every choice chosen, the server given by IP.
ParameterSet WritableBlock() {
  ParameterSet v;
  v.PixelWidth = 64;
  v.PixelHeight = 32;
  v.PixelColor = v.ScanModeIndex = v.DayBrightness = v.NightBrightness = v.OESignal = 0;
  v.DataBit = v.DisplayContent = v.ClockFrequency = v.RowOrder = v.EmptyDisplay = 0;
  v.CommInterface = v.BaudRate = v.NetSpeed = v.DisplayConversion = v.Rs485Address = 0;
  v.CardIP = {192, 168, 1, 100};
  v.SubnetMask = {255, 255, 255, 0};
  v.Gateway = {192, 168, 1, 1};
  v.IpConfigMode = 0;
  v.DnsManual = true;
  v.ServerByDomain = false;
  v.ServerDomain = "led.example.com";
  return v;
}

constexpr std::string_view kReportedDomain = "led.example.com";

struct HeldCase {
  const char* name;
  std::function<void(ParameterSet&)> change;
  std::string_view reportedDomain;
  // Nothing: held as written; else the kind and the field of the refusal.
  std::optional<ErrorKind> kind;
  const char* field;
};

void PrintTo(const HeldCase& c, std::ostream* out) { *out << c.name; }

class HeldAsWritten : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldAsWritten, RefusesWhatTheCardWouldNotHold) {
  const HeldCase& c = GetParam();
  ParameterSet values = WritableBlock();
  c.change(values);
  Status held = CheckDnsHeldAsWritten(values);
  if (held) held = CheckDomainHeldAsWritten(values, c.reportedDomain);
  if (!c.kind) {
    EXPECT_TRUE(held.ok()) << held.error().message;
    return;
  }
  ASSERT_FALSE(held.ok());
  const Error& error = held.error();
  EXPECT_EQ(error.kind, *c.kind) << error.message;
  EXPECT_EQ(error.field, c.field);
  EXPECT_NE(error.message.find(c.field), std::string::npos) << error.message;
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, HeldAsWritten,
    ::testing::Values(
        HeldCase{"dnsAutomaticWithHandSetIp", [](ParameterSet& v) { v.DnsManual = false; },
                 kReportedDomain, ErrorKind::NotHeldAsWritten, "DnsManual"},
        HeldCase{"dnsAutomaticWithDhcp",
                 [](ParameterSet& v) {
                   v.DnsManual = false;
                   v.IpConfigMode = 1;
                 },
                 kReportedDomain, std::nullopt, ""},
        HeldCase{"dnsAutomaticBySoftware",
                 [](ParameterSet& v) {
                   v.DnsManual = false;
                   v.IpConfigMode = 2;
                 },
                 kReportedDomain, std::nullopt, ""},
        // Nothing read into a hidden group is written as "by software", which does not force.
        HeldCase{"dnsAutomaticWithTheGroupHidden",
                 [](ParameterSet& v) {
                   v.DnsManual = false;
                   v.IpConfigMode = -1;
                 },
                 kReportedDomain, std::nullopt, ""},
        HeldCase{"domainChangedWhileServerByIp",
                 [](ParameterSet& v) { v.ServerDomain = "other.example.com"; }, kReportedDomain,
                 ErrorKind::NotHeldAsWritten, "ServerDomain"},
        HeldCase{"domainEmptiedWhileServerByIp", [](ParameterSet& v) { v.ServerDomain.clear(); },
                 kReportedDomain, ErrorKind::NotHeldAsWritten, "ServerDomain"},
        HeldCase{"domainGivenToACardThatReportedNone", [](ParameterSet&) {}, "",
                 ErrorKind::NotHeldAsWritten, "ServerDomain"},
        HeldCase{"domainTooLongWhileServerByIp",
                 [](ParameterSet& v) { v.ServerDomain = std::string(100000, 'd'); },
                 kReportedDomain, ErrorKind::DomainTooLong, "ServerDomain"},
        HeldCase{"domainAsReportedWhileServerByIp",
                 [](ParameterSet& v) { v.ServerDomain = " led.example.com\t"; }, kReportedDomain,
                 std::nullopt, ""},
        // The card's own bytes in its code page, shown as their text.
        HeldCase{"domainAsReportedInTheCardsCodePage",
                 [](ParameterSet& v) { v.ServerDomain = "控制卡"; }, "\xBF\xD8\xD6\xC6\xBF\xA8",
                 std::nullopt, ""},
        HeldCase{"domainChangedWithTheServerByDomain",
                 [](ParameterSet& v) {
                   v.ServerByDomain = true;
                   v.ServerDomain = "other.example.com";
                 },
                 kReportedDomain, std::nullopt, ""}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST(HeldAsWritten, NoRequestIsBuiltForAnAutomaticDnsWithAHandSetIp) {
  ParameterSet values = WritableBlock();
  values.DnsManual = false;
  for (const bool byMac : {false, true}) {
    const Result<Bytes> request = BuildWriteRequest(values, byMac, MacBytes{});
    ASSERT_FALSE(request);
    EXPECT_EQ(request.error().kind, ErrorKind::NotHeldAsWritten);
    EXPECT_EQ(request.error().field, "DnsManual");
  }
  ASSERT_FALSE(ValidateForWrite(values).ok());
  EXPECT_EQ(ValidateForWrite(values).error().field, "DnsManual");
  values.DnsManual = true;
  EXPECT_TRUE(BuildWriteRequest(values, false, MacBytes{}));
}

}  // namespace
}  // namespace ledcard::protocol
