#include <gtest/gtest.h>

#include <functional>

#include "protocol/parameter_set.h"

namespace ledcard::protocol {
namespace {

// The base for the other tests, so it must stay acceptable as a whole. It holds a few harmless
// oddities on purpose: a leading zero in the height, blanks round the domain, and internal code
// texts with their display prefixes.
PanelTexts FilledPanel() {
  PanelTexts p;
  p.PixelWidth = "320";
  p.PixelHeight = "0160";
  p.PixelColor = 1;
  p.ScanModeIndex = 1;
  p.DayBrightness = 3;
  p.NightBrightness = 5;
  p.OESignal = 1;
  p.DataBit = 1;
  p.DisplayContent = 1;
  p.ClockFrequency = 2;
  p.RowOrder = 2;
  p.EmptyDisplay = 1;
  p.CommInterface = 1;
  p.BaudRate = 4;
  p.NetSpeed = 1;
  p.DisplayConversion = 2;
  p.Rs485Address = 4;
  p.CardIP = {"192", "168", "1", "100"};
  p.SubnetMask = {"255", "255", "255", "0"};
  p.Gateway = {"192", "168", "1", "1"};
  p.ServerAddress = {"10", "0", "0", "5"};
  p.DnsServer = {"8", "8", "4", "4"};
  p.ServerPort = "8080";
  p.ServerDomain = "  led.example.com ";
  p.IpConfigMode = 1;
  p.DnsManual = false;
  // With the server given by domain, both the domain and the DNS address are checked, which
  // several refusal cases depend on.
  p.ServerByDomain = true;
  p.CardMac = "00:1A:2B:3C:4D:5E";
  p.FirmwareVersion = "54";
  p.InternalCodeHex = "16进制：0a-1b-2c-3d-4e-5f-60-71";
  p.InternalCodeDec = "10进制：10-27-44-61-78-95-96-113";
  return p;
}

TEST(ReadPanel, ConvertsAFilledPanel) {
  const Result<ParameterSet> read = ReadPanel(FilledPanel());
  ASSERT_TRUE(read) << read.error().message;
  const ParameterSet& v = read.value();
  EXPECT_EQ(v.PixelWidth, 320);
  EXPECT_EQ(v.PixelHeight, 160);
  EXPECT_EQ(v.RowOrder, 2);
  EXPECT_EQ(v.CardIP, (Ipv4{192, 168, 1, 100}));
  EXPECT_EQ(v.ServerAddress, (Ipv4{10, 0, 0, 5}));
  EXPECT_EQ(v.DnsServer, (Ipv4{8, 8, 4, 4}));
  EXPECT_EQ(v.ServerPort, 8080);
  EXPECT_EQ(v.IpConfigMode, 1);
  EXPECT_TRUE(v.ServerByDomain);
  EXPECT_EQ(v.CardMac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  EXPECT_EQ(v.FirmwareVersion, 54);
  EXPECT_EQ(v.InternalCode, (InternalCodeBytes{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71}));
  EXPECT_TRUE(ValidateForWrite(v).ok());
}

// One way to spoil the panel, with the kind of error and the field that must be reported for it.
struct Refusal {
  const char* name;
  std::function<void(PanelTexts&)> change;
  ErrorKind kind;
  const char* field;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name; without it
// a failing case would be shown as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class ReadPanelRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(ReadPanelRefusal, NamesTheField) {
  PanelTexts panel = FilledPanel();
  GetParam().change(panel);
  const Result<ParameterSet> read = ReadPanel(panel);
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, GetParam().kind) << read.error().message;
  EXPECT_EQ(read.error().field, GetParam().field) << read.error().message;
  EXPECT_NE(read.error().message.find(GetParam().field), std::string::npos) << read.error().message;
}

INSTANTIATE_TEST_SUITE_P(
    Panel, ReadPanelRefusal,
    ::testing::Values(
        // Numbers that do not fit are refused, not cut.
        Refusal{"octet300", [](PanelTexts& p) { p.CardIP[3] = "300"; }, ErrorKind::OutOfRange,
                "CardIP"},
        Refusal{"gateway256", [](PanelTexts& p) { p.Gateway[0] = "256"; }, ErrorKind::OutOfRange,
                "Gateway"},
        Refusal{"port70000", [](PanelTexts& p) { p.ServerPort = "70000"; }, ErrorKind::OutOfRange,
                "ServerPort"},
        Refusal{"width65536", [](PanelTexts& p) { p.PixelWidth = "65536"; }, ErrorKind::OutOfRange,
                "PixelWidth"},
        Refusal{"heightHuge", [](PanelTexts& p) { p.PixelHeight = "99999999999999999999999"; },
                ErrorKind::OutOfRange, "PixelHeight"},
        Refusal{"dns300", [](PanelTexts& p) { p.DnsServer[1] = "300"; }, ErrorKind::OutOfRange,
                "DnsServer"},
        Refusal{"notANumber", [](PanelTexts& p) { p.PixelWidth = "12a"; }, ErrorKind::NotANumber,
                "PixelWidth"},
        Refusal{"negative", [](PanelTexts& p) { p.SubnetMask[2] = "-1"; }, ErrorKind::NotANumber,
                "SubnetMask"},
        Refusal{"blank", [](PanelTexts& p) { p.ServerPort = " 80"; }, ErrorKind::NotANumber,
                "ServerPort"},
        Refusal{"nonAscii",
                [](PanelTexts& p) {
                  p.ServerDomain =
                      "l\xC3\xAB"
                      "d.example";
                },
                ErrorKind::DomainNotAscii, "ServerDomain"},
        Refusal{"domain64", [](PanelTexts& p) { p.ServerDomain = std::string(64, 'd'); },
                ErrorKind::DomainTooLong, "ServerDomain"},
        Refusal{"dnsEmptyWithDomain", [](PanelTexts& p) { p.DnsServer[3] = ""; },
                ErrorKind::Incomplete, "DnsServer"},
        Refusal{"widthEmpty", [](PanelTexts& p) { p.PixelWidth = ""; }, ErrorKind::Incomplete,
                "PixelWidth"},
        Refusal{"nothingChosen", [](PanelTexts& p) { p.Rs485Address = -1; }, ErrorKind::Incomplete,
                "Rs485Address"},
        Refusal{"identityEmpty", [](PanelTexts& p) { p.FirmwareVersion = ""; },
                ErrorKind::Incomplete, "FirmwareVersion"},
        Refusal{"thirdColourHidden",
                [](PanelTexts& p) {
                  p.PixelColorEntries = 2;
                  p.PixelColor = 2;
                },
                ErrorKind::OutOfRange, "PixelColor"},
        // The checks run in their documented order.
        Refusal{"emptyBeforeNumber",
                [](PanelTexts& p) {
                  p.PixelWidth = "12a";
                  p.CardMac = "";
                },
                ErrorKind::Incomplete, "CardMac"},
        Refusal{"firstEmptyInPanelOrder",
                [](PanelTexts& p) {
                  p.ServerPort = "";
                  p.ScanModeIndex = -1;
                },
                ErrorKind::Incomplete, "ScanModeIndex"},
        Refusal{"numberBeforeDomainLength",
                [](PanelTexts& p) {
                  p.ServerDomain = std::string(70, 'd');
                  p.ServerPort = "8o";
                },
                ErrorKind::NotANumber, "ServerPort"},
        // What a card would not hold as written.
        Refusal{"dnsAutomaticWithHandSetIp",
                [](PanelTexts& p) {
                  p.IpConfigMode = 0;
                  p.DnsManual = false;
                },
                ErrorKind::NotHeldAsWritten, "DnsManual"},
        Refusal{"domainTypedWhileServerByIp",
                [](PanelTexts& p) {
                  p.ServerByDomain = false;
                  p.ServerDomainBytes = "led.example.com";
                  p.ServerDomain = "other.example.com";
                },
                ErrorKind::NotHeldAsWritten, "ServerDomain"},
        Refusal{"domainTooLongWhileServerByIp",
                [](PanelTexts& p) {
                  p.ServerByDomain = false;
                  p.ServerDomain = std::string(100000, 'd');
                },
                ErrorKind::DomainTooLong, "ServerDomain"},
        Refusal{"domainLengthBeforeDns",
                [](PanelTexts& p) {
                  p.ServerDomain = std::string(64, 'd');
                  p.DnsServer[0] = "";
                },
                ErrorKind::DomainTooLong, "ServerDomain"}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.name); });

TEST(ReadPanel, EdgesThatAreAccepted) {
  PanelTexts panel = FilledPanel();
  panel.PixelWidth = "65535";
  panel.ServerPort = "00080";
  // The limit applies after trimming: 67 characters go in and 63 remain, the longest domain
  // accepted.
  panel.ServerDomain = " \t" + std::string(63, 'd') + "  ";  // 63 once trimmed
  const Result<ParameterSet> read = ReadPanel(panel);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->PixelWidth, 65535);
  EXPECT_EQ(read->ServerPort, 80);
}

TEST(ReadPanel, DnsMayBeEmptyOrNonNumericWhenTheServerIsGivenByIp) {
  PanelTexts panel = FilledPanel();
  panel.ServerByDomain = false;
  panel.DnsServer = {"", "x", "", "7"};
  // Too long to be written, but left as the card reported it: not written, so not checked.
  panel.ServerDomainBytes = std::string(64, 'd');
  panel.ServerDomain = std::string(64, 'd');
  const Result<ParameterSet> read = ReadPanel(panel);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_EQ(read->DnsServer, (Ipv4{0, 0, 0, 7}));
}

TEST(ReadPanel, HiddenConfigurationGroupIsAllowed) {
  PanelTexts panel = FilledPanel();
  // For this group -1 passes through as it is, whereas for Rs485Address the same value is refused
  // as incomplete.
  panel.IpConfigMode = -1;
  const Result<ParameterSet> read = ReadPanel(panel);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->IpConfigMode, -1);
}

TEST(ReadPanel, NothingCanBeWrittenBeforeAReplyWasShown) {
  // A default panel is refused, so its untouched fields can't reach a card as zeros.
  const Result<ParameterSet> read = ReadPanel(PanelTexts{});
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().kind, ErrorKind::Incomplete);
}

TEST(TrimControlAndBlanks, RemovesCodesUpTo32AtBothEndsOnly) {
  // The explicit length is needed because the text begins with a zero byte, which would otherwise
  // end it at once. The blank between a and b must survive.
  EXPECT_EQ(TrimControlAndBlanks(std::string("\0\x01 a b\x1F\x20", 7)), "a b");
  EXPECT_EQ(TrimControlAndBlanks("   "), "");
  // Both bytes are above 0x7F and negative where char is signed, so the comparison with 32 has to
  // be unsigned or they would be trimmed away.
  EXPECT_EQ(TrimControlAndBlanks("\xC3\xA9"), "\xC3\xA9");
}

}  // namespace
}  // namespace ledcard::protocol
