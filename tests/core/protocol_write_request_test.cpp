#include <gtest/gtest.h>

#include "core/protocol_fixtures.h"
#include "protocol/card_text.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"
#include "support/sample_block.h"

namespace ledcard::protocol {
namespace {

using namespace testing;

// Handed to the builder apart from the ParameterSet. It differs from CardMac in TypedBlock, so a
// request that took the wrong one of the two would not match.
const MacBytes kSelectedMac{0x00, 0x0A, 0x35, 0x01, 0x02, 0x03};

// The block as typed in these tests: the sample, with the choices and the domain its fixtures
// were written for, the server given by IP.
ParameterSet TypedBlock() {
  return testsupport::SampleBlock([](ParameterSet& v) {
    v.ScanModeIndex = 1;  // "1/16 (B)", code 16
    v.NightBrightness = 5;
    v.DataBit = 1;
    v.RowOrder = 2;
    v.CommInterface = 1;
    v.DisplayConversion = 2;
    v.Rs485Address = 4;
    v.ServerDomain = " led.example.com\t";
    v.ServerByDomain = false;
    v.CardMac = {0xDE, 0xAD, 0xBE, 0xEF, 0x00, 0x01};  // never written
  });
}

// A refusal is recorded as a non-fatal failure and yields an empty buffer, so callers that index
// into the result check its size first or use at().
Bytes Build(const ParameterSet& values, bool byMac) {
  const Result<Bytes> request = BuildWriteRequest(values, byMac, kSelectedMac);
  if (!request) ADD_FAILURE() << request.error().message;
  return request ? request.value() : Bytes{};
}

TEST(BuildWriteRequest, IpAddressingIs86Bytes) {
  const Bytes expected =
      Hex("A1 21 11 10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F FF"
          "A1 05 04 C0 A8 01 64 FF"
          "A1 06 04 FF FF FF 00 FF"
          "A1 07 04 C0 A8 01 01 FF"
          "A1 17 04 0A 00 00 05 FF"
          "A1 18 02 1F 90 FF"
          "A1 02 06 00 0A 35 01 02 03 FF"
          "A1 49 01 0F FF"
          "A1 4A 08 08 08 04 04 00 00 00 00 FF");
  ASSERT_EQ(expected.size(), 86u);
  EXPECT_EQ(Build(TypedBlock(), false), expected);
}

TEST(BuildWriteRequest, MacAddressingIs96BytesWithShiftedCodes) {
  const Bytes expected =
      Hex("A1 30 06 00 0A 35 01 02 03 FF"
          "A1 51 11 10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F FF"
          "A1 35 04 C0 A8 01 64 FF"
          "A1 36 04 FF FF FF 00 FF"
          "A1 37 04 C0 A8 01 01 FF"
          "A1 47 04 0A 00 00 05 FF"
          "A1 48 02 1F 90 FF"
          "A1 32 06 00 0A 35 01 02 03 FF"
          "A1 49 01 0F FF"
          "A1 4A 08 08 08 04 04 00 00 00 00 FF");
  ASSERT_EQ(expected.size(), 96u);
  EXPECT_EQ(Build(TypedBlock(), true), expected);
}

// The length byte 40 is 64, so the frame takes 3 + 64 + 1 = 68 bytes whatever the domain's length.
// The domain must not exceed 64 characters, or the unsigned subtraction for the padding wraps
// round.
Bytes DomainFrameOf(std::string_view domain) {
  return Join({Hex("A1 46 40"), Ascii(domain), Zeros(64 - domain.size()), Hex("FF")});
}

TEST(BuildWriteRequest, DomainFrameMakes154And164Bytes) {
  ParameterSet values = TypedBlock();
  values.ServerByDomain = true;
  values.IpConfigMode = 0;
  values.DnsManual = true;
  const Bytes ipAddressed =
      Join({Hex("A1 21 11 10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F FF"
                "A1 05 04 C0 A8 01 64 FF"
                "A1 06 04 FF FF FF 00 FF"
                "A1 07 04 C0 A8 01 01 FF"
                "A1 17 04 0A 00 00 05 FF"
                "A1 18 02 1F 90 FF"
                "A1 02 06 00 0A 35 01 02 03 FF"
                "A1 49 01 30 FF"  // "0011" "00" "00": domain, manual DNS, manual IP
                "A1 4A 08 08 08 04 04 00 00 00 00 FF"),
            DomainFrameOf("led.example.com")});
  ASSERT_EQ(ipAddressed.size(), 154u);
  EXPECT_EQ(Build(values, false), ipAddressed);

  const Bytes macAddressed =
      Join({Hex("A1 30 06 00 0A 35 01 02 03 FF"
                "A1 51 11 10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F FF"
                "A1 35 04 C0 A8 01 64 FF"
                "A1 36 04 FF FF FF 00 FF"
                "A1 37 04 C0 A8 01 01 FF"
                "A1 47 04 0A 00 00 05 FF"
                "A1 48 02 1F 90 FF"
                "A1 32 06 00 0A 35 01 02 03 FF"
                "A1 49 01 30 FF"
                "A1 4A 08 08 08 04 04 00 00 00 00 FF"),
            DomainFrameOf("led.example.com")});
  ASSERT_EQ(macAddressed.size(), 164u);
  EXPECT_EQ(Build(values, true), macAddressed);
}

TEST(BuildWriteRequest, DomainIsPaddedWithZerosToSixtyFourBytes) {
  ParameterSet values = TypedBlock();
  values.ServerByDomain = true;
  // 63 characters is the longest domain accepted, because the 64-byte field must keep at least one
  // zero behind the text.
  const std::string longest(63, 'd');
  values.ServerDomain = longest;
  Bytes request = Build(values, false);
  ASSERT_EQ(request.size(), 154u);
  EXPECT_EQ(Bytes(request.begin() + 86, request.end()), DomainFrameOf(longest));
  EXPECT_EQ(request[86 + 3 + 63], 0x00);  // the one trailing zero

  // An empty domain is not refused: the frame is still sent at full length, with 64 zeros as its
  // payload.
  values.ServerDomain = "";
  request = Build(values, false);
  ASSERT_EQ(request.size(), 154u);
  EXPECT_EQ(Bytes(request.begin() + 86, request.end()), DomainFrameOf(""));
}

// The byte sits at 3 + 16: three header bytes, then the last of the 17 payload bytes. EmptyDisplay
// fills the high four bits and the row order code the low four, so 1 and position 3 (code E) give
// 0x1E.
TEST(BuildWriteRequest, RowOrderAndEmptyDisplayByte) {
  struct Case {
    int emptyDisplay;
    int rowOrder;
    std::uint8_t byte;
  };
  const Case cases[] = {{1, 3, 0x1E}, {0, 2, 0x0F}, {0, 0, 0x00}, {1, 1, 0x11}};
  for (const Case& c : cases) {
    ParameterSet values = TypedBlock();
    values.EmptyDisplay = c.emptyDisplay;
    values.RowOrder = c.rowOrder;
    EXPECT_EQ(Build(values, false).at(3 + 16), c.byte) << c.rowOrder;
  }
}

TEST(BuildWriteRequest, ReadBackSelectionsWriteTheSameDisplayBytes) {
  // 0x1E and 0x0F read into the panel and written again give 0x1E and 0x0F.
  for (const std::uint8_t byte : {std::uint8_t{0x1E}, std::uint8_t{0x0F}}) {
    Bytes display = DisplayFrame();
    display[3 + 16] = byte;
    // TypedBlock alone would write 0x1F, which is neither of the two bytes tried, so the test
    // fails if ApplyReply leaves the old selections in place.
    ParameterSet values = TypedBlock();
    ApplyReply(values, DecodeParameterReply(display));
    EXPECT_EQ(Build(values, false).at(3 + 16), byte);
  }
}

// Offsets count from the start of the first frame's payload. The tables are not uniform, hence the
// separate cases: BaudRate 2 gives 0x22, NetSpeed 2 gives 0x33, and Rs485Address is the position
// plus one, so 98 gives 99.
TEST(BuildWriteRequest, ChoiceCodes) {
  struct Case {
    // A pointer to member lets one loop set a different field in each row.
    int ParameterSet::*field;
    int index;
    std::size_t offset;
    std::uint8_t byte;
  };
  const Case cases[] = {
      {&ParameterSet::CommInterface, 0, 11, 0x00}, {&ParameterSet::CommInterface, 2, 11, 0x22},
      {&ParameterSet::BaudRate, 0, 12, 0x00},      {&ParameterSet::BaudRate, 2, 12, 0x22},
      {&ParameterSet::NetSpeed, 2, 13, 0x33},      {&ParameterSet::DisplayConversion, 3, 14, 0x44},
      {&ParameterSet::Rs485Address, 98, 10, 99},   {&ParameterSet::Rs485Address, 0, 10, 1},
      {&ParameterSet::OESignal, 0, 1, 0x01},       {&ParameterSet::PixelColor, 2, 6, 0x03},
      {&ParameterSet::DataBit, 0, 9, 0x00},        {&ParameterSet::ScanModeIndex, 94, 0, 113},
      {&ParameterSet::ScanModeIndex, 48, 0, 20},
  };
  for (const Case& c : cases) {
    ParameterSet values = TypedBlock();
    values.*c.field = c.index;
    EXPECT_EQ(Build(values, false).at(3 + c.offset), c.byte) << c.offset << " " << c.index;
  }
}

// The high four bits are 0011 for a server given by domain and 0000 otherwise. Two bits for DNS
// follow, 00 when manual and 11 when not, then two for the IP mode: 0 gives 00, 1 gives 11 and 2
// gives 01. So (1, false, true) is 0011 11 11 = 0x3F.
TEST(ConfigurationByte, Pieces) {
  EXPECT_EQ(ConfigurationByte(1, false, true), 0x3F);
  EXPECT_EQ(ConfigurationByte(0, true, false), 0x00);
  EXPECT_EQ(ConfigurationByte(2, true, false), 0x01);
  EXPECT_EQ(ConfigurationByte(-1, false, false), 0x0D);  // nothing read: "01"
  EXPECT_EQ(ConfigurationByte(0, true, true), 0x30);
}

// Positions 2 and 3 become F and E, which are -1 and -2 in four bits. The loop then checks that
// RowOrderIndex undoes RowOrderCode for all four positions.
TEST(RowOrder, CodesCountFromTheEndOfTheList) {
  EXPECT_EQ(RowOrderCode(0), 0x0);
  EXPECT_EQ(RowOrderCode(1), 0x1);
  EXPECT_EQ(RowOrderCode(2), 0xF);
  EXPECT_EQ(RowOrderCode(3), 0xE);
  for (int index = 0; index < 4; ++index) EXPECT_EQ(RowOrderIndex(RowOrderCode(index)), index);
}

TEST(BuildWriteRequest, RefusesWhatCannotBeWritten) {
  struct Case {
    void (*change)(ParameterSet&);
    ErrorKind kind;
    const char* field;
  };
  const Case cases[] = {
      {[](ParameterSet& v) {
         v.ServerByDomain = true;
         v.ServerDomain =
             "l\xC3\xAB"
             "d.example";
       },
       ErrorKind::DomainNotAscii, "ServerDomain"},
      {[](ParameterSet& v) {
         v.ServerByDomain = true;
         v.ServerDomain = std::string(64, 'd');
       },
       ErrorKind::DomainTooLong, "ServerDomain"},
      {[](ParameterSet& v) { v.ScanModeIndex = 95; }, ErrorKind::OutOfRange, "ScanModeIndex"},
      {[](ParameterSet& v) { v.Rs485Address = 99; }, ErrorKind::OutOfRange, "Rs485Address"},
      {[](ParameterSet& v) { v.RowOrder = 4; }, ErrorKind::OutOfRange, "RowOrder"},
      {[](ParameterSet& v) { v.OESignal = -1; }, ErrorKind::Incomplete, "OESignal"},
      {[](ParameterSet& v) { v.IpConfigMode = 3; }, ErrorKind::OutOfRange, "IpConfigMode"},
  };
  for (const Case& c : cases) {
    ParameterSet values = TypedBlock();
    c.change(values);
    const Result<Bytes> request = BuildWriteRequest(values, false, kSelectedMac);
    ASSERT_FALSE(request) << c.field;
    EXPECT_EQ(request.error().kind, c.kind) << c.field;
    EXPECT_EQ(request.error().field, c.field);
    EXPECT_FALSE(request.error().message.empty());
  }
}

TEST(BuildWriteRequest, ReportedDomainInTheCardsCodePageGoesBackByteForByte) {
  // The card reported 控制卡.cn in GBK; the panel shows it, the operator leaves it alone.
  const Bytes reported =
      Join({Hex("A1 16 40 | BF D8 D6 C6 BF A8"), Ascii(".cn"), Zeros(55), Hex("FF")});
  const ParameterReply reply = DecodeParameterReply(reported);
  ASSERT_TRUE(reply.ServerDomain);
  PanelTexts panel;
  panel.PixelWidth = "320";
  panel.PixelHeight = "160";
  panel.PixelColor = panel.ScanModeIndex = panel.DayBrightness = panel.NightBrightness = 1;
  panel.OESignal = panel.DataBit = panel.DisplayContent = panel.ClockFrequency = 1;
  panel.RowOrder = panel.EmptyDisplay = panel.CommInterface = panel.BaudRate = 1;
  panel.NetSpeed = panel.DisplayConversion = panel.Rs485Address = 1;
  panel.CardIP = panel.SubnetMask = panel.Gateway = panel.ServerAddress =
      panel.DnsServer = {"10", "0", "0", "1"};
  panel.ServerPort = "8080";
  panel.ServerByDomain = true;
  panel.CardMac = "00:1A:2B:3C:4D:5E";
  panel.FirmwareVersion = "54";
  panel.InternalCodeHex = panel.InternalCodeDec = "x";
  panel.ServerDomain = reply.ServerDomain->text();
  panel.ServerDomainBytes = std::string(reply.ServerDomain->view());
  ASSERT_EQ(panel.ServerDomain, "控制卡.cn");

  const Result<ParameterSet> read = ReadPanel(panel);
  ASSERT_TRUE(read) << read.error().message;
  const Bytes request = Build(read.value(), false);
  ASSERT_EQ(request.size(), 154u);
  EXPECT_EQ(Bytes(request.begin() + 86, request.end()),
            Join({Hex("A1 46 40 | BF D8 D6 C6 BF A8"), Ascii(".cn"), Zeros(55), Hex("FF")}));

  // Typed over, the same characters are a typed domain: not ASCII, so refused.
  panel.ServerDomain = "控制卡.com";
  const Result<ParameterSet> typed = ReadPanel(panel);
  ASSERT_FALSE(typed);
  EXPECT_EQ(typed.error().kind, ErrorKind::DomainNotAscii);
  // A typed ASCII domain replaces the reported one.
  panel.ServerDomain = "cards.example.net";
  const Result<ParameterSet> ascii = ReadPanel(panel);
  ASSERT_TRUE(ascii);
  const Bytes replaced = Build(ascii.value(), false);
  EXPECT_EQ(Bytes(replaced.begin() + 86 + 3, replaced.begin() + 86 + 3 + 18),
            Join({Ascii("cards.example.net"), Zeros(1)}));
}

// The limit counts bytes in the card's code page, not characters: 32 two-byte characters make 64
// bytes, one more than fits.
TEST(BuildWriteRequest, KeptDomainBytesCountAgainstTheLimit) {
  ParameterSet values = TypedBlock();
  values.ServerByDomain = true;
  std::string bytes;
  for (int i = 0; i < 32; ++i) bytes += "\xBF\xD8";  // 32 characters, 64 bytes
  values.ServerDomainBytes = bytes;
  values.ServerDomain = CardTextToUtf8(bytes);
  const Result<Bytes> request = BuildWriteRequest(values, false, kSelectedMac);
  ASSERT_FALSE(request);
  EXPECT_EQ(request.error().kind, ErrorKind::DomainTooLong);
  EXPECT_NE(request.error().message.find("64 bytes"), std::string::npos) << request.error().message;
  // Cuts one whole character, leaving 31 characters in 62 bytes. The text is decoded again so that
  // it still matches the bytes.
  values.ServerDomainBytes.resize(62);
  values.ServerDomain = CardTextToUtf8(values.ServerDomainBytes);
  EXPECT_TRUE(BuildWriteRequest(values, false, kSelectedMac));
}

TEST(BuildWriteRequest, IntoTheCallersBufferGivesTheSameBytes) {
  ParameterSet values = TypedBlock();
  for (const bool domain : {false, true}) {
    for (const bool byMac : {false, true}) {
      values.ServerByDomain = domain;
      std::array<std::uint8_t, kMaxWriteRequestSize> buffer{};
      const Result<std::size_t> size = BuildWriteRequest(values, byMac, kSelectedMac, buffer);
      ASSERT_TRUE(size);
      // The overload returns the number of bytes used, and the rest of the buffer is not part of
      // the request. The four rounds give 86, 96, 154 and 164.
      EXPECT_EQ(*size, WriteRequestSize(domain, byMac));
      EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*size)),
                Build(values, byMac));
    }
  }
  // One byte less than the shortest request needs, so the builder must refuse instead of writing a
  // cut-off one.
  std::array<std::uint8_t, 85> small{};
  values.ServerByDomain = false;
  EXPECT_FALSE(BuildWriteRequest(values, false, kSelectedMac, small));
}

// This text breaks both domain rules, being 80 bytes long and not ASCII, yet the request is built
// because TypedBlock leaves ServerByDomain false and no domain frame is sent.
TEST(BuildWriteRequest, DomainIsNotCheckedWhenTheServerIsGivenByIp) {
  ParameterSet values = TypedBlock();
  values.ServerDomain = std::string(80, '\xE9');
  EXPECT_EQ(Build(values, false).size(), 86u);
}

}  // namespace
}  // namespace ledcard::protocol
