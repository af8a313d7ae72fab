#include "protocol/card_side.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/protocol_fixtures.h"
#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"
#include "support/sample_block.h"

namespace ledcard::protocol {
namespace {

using testing::Ascii;
using testing::Hex;
using testing::Join;
using testing::Zeros;

// The same six bytes stand literally in the expected discovery frame and address text below, so a
// change here has to be made there too.
constexpr MacBytes kCardMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x07};

// A card as it leaves the factory in these tests: the sample block, the server given by IP.
ParameterSet FactoryCard() {
  return testsupport::SampleBlock([](ParameterSet& card) {
    card.ServerByDomain = false;
    card.CardMac = kCardMac;
  });
}

// What the card answers, read back by the tool's own decoder into an empty block.
ParameterSet ReadBack(const ParameterSet& card) {
  // Starting from a fresh block, a field the reply fails to carry stays at its default instead of
  // hiding behind a value already set.
  ParameterSet shown;
  ApplyReply(shown, DecodeParameterReply(EncodeParameterReply(card)));
  return shown;
}

TEST(EncodeParameterReply, IsTheTwelveReplyFramesIn171Bytes) {
  const ParameterSet card = testsupport::SampleBlock([](ParameterSet& v) {
    v.ScanModeIndex = 1;  // code 16
    v.NightBrightness = 5;
    v.DataBit = 1;
    v.Rs485Address = 4;
    v.CommInterface = 1;
    v.DisplayConversion = 2;
    v.RowOrder = 2;
  });

  const Bytes expected = Join({
      Hex("A1 04 06 | 00 1A 2B 3C 4D 5E | FF"),
      Hex("A1 05 04 | C0 A8 01 64 | FF"),
      Hex("A1 06 04 | FF FF FF 00 | FF"),
      Hex("A1 07 04 | C0 A8 01 01 | FF"),
      Join({Hex("A1 16 40"), Ascii("led.example.com"), Zeros(49), Hex("FF")}),
      Hex("A1 17 04 | 0A 00 00 05 | FF"),
      Hex("A1 18 02 | 1F 90 | FF"),
      Hex("A1 19 01 | 3F | FF"),
      Hex("A1 1A 08 | 08 08 04 04 00 00 00 00 | FF"),
      Hex("A1 20 01 | 36 | FF"),
      Hex("A1 21 11 | 10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F | FF"),
      Hex("A1 22 08 | 0A 1B 2C 3D 4E 5F 60 71 | FF"),
  });
  const Bytes reply = EncodeParameterReply(card);
  ASSERT_EQ(reply.size(), 171u);
  EXPECT_EQ(reply, expected);
  EXPECT_EQ(ReadBack(card), card);
}

TEST(EncodeParameterReply, ChoiceOutsideItsListReadsAsKeepNotAsAnotherChoice) {
  ParameterSet card = FactoryCard();
  card.CommInterface = -1;
  card.BaudRate = 7;
  const ParameterReply reply = DecodeParameterReply(EncodeParameterReply(card));
  ASSERT_TRUE(reply.Display.has_value());
  EXPECT_FALSE(reply.Display->CommInterface.has_value());
  EXPECT_FALSE(reply.Display->BaudRate.has_value());
  EXPECT_EQ(reply.Display->NetSpeed, card.NetSpeed);
}

TEST(EncodeDiscoveryReply, CarriesTheFiveDiscoveryFrames) {
  const Bytes reply = EncodeDiscoveryReply("LC-64", kCardMac, {127, 0, 31, 1}, {255, 0, 0, 0}, 53);
  // The model frame is as long as its text, here five bytes, unlike the domain frame of a
  // parameter reply with its fixed 64.
  EXPECT_EQ(reply, Join({
                       Hex("A1 02 05 | 4C 43 2D 36 34 | FF"),
                       Hex("A1 04 06 | 02 4C 43 00 00 07 | FF"),
                       Hex("A1 05 04 | 7F 00 1F 01 | FF"),
                       Hex("A1 06 04 | FF 00 00 00 | FF"),
                       Hex("A1 20 01 | 35 | FF"),
                   }));
}

TEST(EncodeDiscoveryReply, LongModelIsCutSoTheToolStillTakesItForADiscoveryReply) {
  // The other four frames take 10 + 8 + 8 + 5 = 31 bytes and the model frame has four of its own,
  // so 135 bytes of model make 170. That is one byte less than a parameter reply.
  const std::string model(300, 'M');
  const Bytes reply = EncodeDiscoveryReply(model, kCardMac, {127, 0, 0, 1}, {255, 0, 0, 0}, 54);
  EXPECT_EQ(reply.size(), kDiscoveryReplyMaxLength);
  const DiscoveryFields fields = DecodeDiscoveryFields(reply);
  EXPECT_EQ(fields.Model, std::string(135, 'M'));
  EXPECT_EQ(fields.MacText, "02:4C:43:00:00:07");
  EXPECT_EQ(fields.IpText, "127.0.0.1");
  EXPECT_EQ(fields.MaskText, "255.0.0.0");
  EXPECT_EQ(fields.Version, 54);
}

TEST(EncodeDiscoveryReply, TextGoesOutInTheCardsCodePage) {
  const Bytes reply = EncodeDiscoveryReply("控制卡", kCardMac, {127, 0, 0, 1}, {255, 0, 0, 0}, 54);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 10), Hex("A1 02 06 | BF D8 D6 C6 BF A8 | FF"));
  EXPECT_EQ(DecodeDiscoveryFields(reply).Model, "控制卡");
  // A character without a code goes out as '?'; a text too long is cut between characters.
  EXPECT_EQ(
      DecodeDiscoveryFields(EncodeDiscoveryReply("A\xF0\x9F\x98\x80", kCardMac, {}, {}, 54)).Model,
      "A?");
  std::string seventy;
  for (int i = 0; i < 70; ++i) seventy += "控";
  const Bytes longModel = EncodeDiscoveryReply(seventy, kCardMac, {}, {}, 54);
  const DiscoveryFields cut = DecodeDiscoveryFields(longModel);
  EXPECT_EQ(longModel.size(), kDiscoveryReplyMaxLength - 1);  // 135 bytes of room: 67 characters
  EXPECT_EQ(cut.Model.find("\xEF\xBF\xBD"), std::string::npos) << "no character split";
}

TEST(EncodeParameterReply, DomainBytesAreTheCardsOwn) {
  ParameterSet card = FactoryCard();
  card.ServerDomain = "控制卡.cn";  // as the emulator's state file gives it
  const ParameterReply reply = DecodeParameterReply(EncodeParameterReply(card));
  ASSERT_TRUE(reply.ServerDomain);
  // The decoded reply exposes the raw bytes; only applying it to a block turns them back into
  // UTF-8, as the next check shows.
  EXPECT_EQ(reply.ServerDomain->view(), "\xBF\xD8\xD6\xC6\xBF\xA8.cn");
  EXPECT_EQ(ReadBack(card).ServerDomain, "控制卡.cn");

  // Bytes that are no GBK text are kept as they were written, and answered back unchanged.
  card.ServerDomain = "\xEF\xBF\xBD";
  // The byte FE alone decodes to the replacement character set above, and that text cannot be
  // turned back into FE. The raw bytes are therefore kept beside it, and the encoder has to send
  // those.
  card.ServerDomainBytes = "\xFE";
  EXPECT_EQ(DecodeParameterReply(EncodeParameterReply(card)).ServerDomain->view(), "\xFE");
}

struct WriteCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table may not capture anything. Each call
  // returns a new block, and no case sees another's edits.
  ParameterSet (*edit)();
};

// Test names show the case, not its bytes.
void PrintTo(const WriteCase& c, std::ostream* out) { *out << c.name; }

// Blocks an operator may write, chosen to reach every coded value and configuration piece.
const WriteCase kWriteCases[] = {
    {"NewAddressesServerByIp",
     [] {
       ParameterSet v = FactoryCard();
       v.CardIP = {127, 0, 31, 77};
       v.SubnetMask = {255, 255, 0, 0};
       v.Gateway = {127, 0, 31, 254};
       v.ServerAddress = {10, 1, 2, 3};
       // The largest port two bytes can hold; a signed or one-byte step on the way would change
       // it.
       v.ServerPort = 65535;
       v.DnsServer = {1, 1, 1, 1};
       v.IpConfigMode = 0;
       v.DnsManual = true;
       return v;
     }},
    {"ServerByDomainDhcpAutomaticDns",
     [] {
       ParameterSet v = FactoryCard();
       v.ServerByDomain = true;
       // The blanks around the name are deliberate: the card must end up with the trimmed
       // "cards.example.net".
       v.ServerDomain = "  cards.example.net ";
       v.IpConfigMode = 1;
       v.DnsManual = false;
       v.DnsServer = {9, 9, 9, 9};
       return v;
     }},
    {"EveryLastChoice",
     [] {
       // The sample block holds the last item of the other lists already (scan mode 94, row
       // order 3, interface 2, baud rate 4, conversion 3, address 98...).
       ParameterSet v = FactoryCard();
       v.PixelHeight = 65535;
       v.PixelColor = 2;
       v.DayBrightness = 7;
       v.DataBit = 1;
       v.NetSpeed = 2;
       v.IpConfigMode = 2;
       v.DnsManual = true;
       return v;
     }},
    {"RowsReversedSoftwareConfigAutomaticDns",
     [] {
       ParameterSet v = FactoryCard();
       v.RowOrder = 2;
       v.CommInterface = 1;
       v.BaudRate = 2;
       v.NetSpeed = 1;
       v.DisplayConversion = 1;
       v.IpConfigMode = 2;
       v.DnsManual = false;
       v.ServerByDomain = true;
       v.ServerDomain = "";
       return v;
     }},
};

// The parameter pairs a block with the way of addressing: true by MAC, false by IP. Four blocks
// times two ways give eight tests.
class WriteRoundTrip : public ::testing::TestWithParam<std::tuple<WriteCase, bool>> {};

// Write, store as the card does, answer, and read back as the tool does.
TEST_P(WriteRoundTrip, LaterReadReturnsWhatWasWritten) {
  const auto& [writeCase, macAddressing] = GetParam();
  const ParameterSet written = writeCase.edit();
  const MacBytes selected = kCardMac;

  const Result<Bytes> request = BuildWriteRequest(written, macAddressing, selected);
  // The request is dereferenced next, so a failed build must end the test here and show its
  // message.
  ASSERT_TRUE(request.ok()) << request.error().message;
  const std::optional<DecodedWrite> decoded = DecodeWriteRequest(*request);
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(decoded->MacAddressing, macAddressing);
  // The target's MAC is in the request under both ways of addressing; only addressing by MAC adds
  // the leading selection frame checked next.
  EXPECT_EQ(decoded->TargetMac, selected);
  if (macAddressing) {
    EXPECT_EQ(decoded->SelectMac, selected);
  }
  // The domain frame travels only when the server is given by name.
  EXPECT_EQ(decoded->CarriesDomain, written.ServerByDomain);

  ParameterSet card = FactoryCard();
  card.CardMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x99};  // the write never carries it
  // The version and the internal code differ from the written block's too, so a write that wrongly
  // copied any of the three identity fields would show up in the comparison.
  card.FirmwareVersion = 53;
  card.InternalCode = {1, 2, 3, 4, 5, 6, 7, 8};
  const ParameterSet before = card;
  ApplyWrite(card, *decoded);

  // The expected card is the written block with the card's own identity put back, taken from the
  // copy made before the write.
  ParameterSet expected = written;
  expected.CardMac = before.CardMac;
  expected.FirmwareVersion = before.FirmwareVersion;
  expected.InternalCode = before.InternalCode;
  if (written.ServerByDomain) {
    expected.ServerDomain = TrimControlAndBlanks(written.ServerDomain);
  } else {
    // Without a domain frame the card has nothing new to store, so its earlier name stays even
    // though the written block has one.
    expected.ServerDomain = before.ServerDomain;
  }
  // Checks the stored block first and the answered one second, which tells an error in applying
  // the write from one in the reply.
  EXPECT_EQ(card, expected);
  EXPECT_EQ(ReadBack(card), expected);
}

INSTANTIATE_TEST_SUITE_P(BothAddressings, WriteRoundTrip,
                         ::testing::Combine(::testing::ValuesIn(kWriteCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<WriteRoundTrip::ParamType>& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores. The suffix separates the two runs of a block, as in
                           // "EveryLastChoice_ByMac".
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "_ByMac" : "_ByIp");
                         });

TEST(ApplyWrite, ManualIpForcesManualDnsAsTheCardReadsItsConfigurationByte) {
  ParameterSet written = FactoryCard();
  written.IpConfigMode = 0;
  written.DnsManual = true;
  const Result<Bytes> request = BuildWriteRequest(written, false, kCardMac);
  ASSERT_TRUE(request.ok());
  // This tool refuses to write an automatic DNS with a manual IP; another tool may send it,
  // as the configuration byte 0x0C, and a card reads it as manual DNS.
  Bytes bytes = *request;
  ASSERT_EQ(bytes[70], 0x49);
  bytes[72] = 0x0C;
  const auto decoded = DecodeWriteRequest(bytes);
  ASSERT_TRUE(decoded.has_value());
  ParameterSet card = FactoryCard();
  card.DnsManual = false;
  ApplyWrite(card, *decoded);
  EXPECT_EQ(card.IpConfigMode, 0);
  EXPECT_TRUE(card.DnsManual);
}

TEST(ApplyWrite, UnlistedCodedChoiceKeepsTheCardsValue) {
  ParameterSet written = FactoryCard();
  written.CommInterface = 0;
  written.BaudRate = 1;
  Result<Bytes> request = BuildWriteRequest(written, false, kCardMac);
  ASSERT_TRUE(request.ok());
  Bytes bytes = *request;
  // The first three bytes are the start, code and length of the display frame, and payload byte 11
  // holds the interface. The offset holds for addressing by IP only, since addressing by MAC puts
  // a ten-byte frame in front.
  bytes[3 + 11] = 0x44;  // no interface has this code
  const auto decoded = DecodeWriteRequest(bytes);
  ASSERT_TRUE(decoded.has_value());
  ParameterSet card = FactoryCard();
  // Neither the factory value nor the written one, both 0, so a 2 afterwards proves the card's own
  // choice was kept.
  card.CommInterface = 2;
  ApplyWrite(card, *decoded);
  EXPECT_EQ(card.CommInterface, 2);
  // One unknown code does not spoil the rest of the frame: the baud rate moves from the factory's
  // 0 to the written 1.
  EXPECT_EQ(card.BaudRate, 1);
}

TEST(DecodeWriteRequest, ReadsTheWriteLayoutByteForByte) {
  // An IP-addressed write as it stands on the wire, with the domain frame.
  const Bytes request = Join({
      Hex("A1 21 11 | 10 02 01 40 00 A0 02 03 05 01 05 33 44 22 33 21 1F | FF"),
      Hex("A1 05 04 | C0 A8 01 65 | FF"),
      Hex("A1 06 04 | FF FF FF 00 | FF"),
      Hex("A1 07 04 | C0 A8 01 01 | FF"),
      Hex("A1 17 04 | 0A 00 00 05 | FF"),
      Hex("A1 18 02 | 1F 90 | FF"),
      Hex("A1 02 06 | 00 1A 2B 3C 4D 5E | FF"),
      Hex("A1 49 01 | 3F | FF"),
      Hex("A1 4A 08 | 08 08 04 04 00 00 00 00 | FF"),
      Join({Hex("A1 46 40"), Ascii("abc"), Zeros(61), Hex("FF")}),
  });
  // The ten payloads add up to 114 bytes and each frame adds four, so 114 + 40 = 154. The domain
  // frame accounts for 68 of them, which leaves 86 for a write without it.
  ASSERT_EQ(request.size(), 154u);
  const auto decoded = DecodeWriteRequest(request);
  ASSERT_TRUE(decoded.has_value());
  // The request opens with the display frame rather than a selection frame, which is what
  // addressing by IP looks like.
  EXPECT_FALSE(decoded->MacAddressing);
  EXPECT_TRUE(decoded->CarriesDomain);
  EXPECT_EQ(decoded->TargetMac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  const ParameterSet& v = decoded->Values;
  EXPECT_EQ(v.CardIP, (Ipv4{192, 168, 1, 101}));
  EXPECT_EQ(v.ServerPort, 8080);
  EXPECT_EQ(v.PixelWidth, 320);
  EXPECT_EQ(v.PixelHeight, 160);
  // The scan mode travels as code 16 (hex 10) and comes back as its list index.
  EXPECT_EQ(v.ScanModeIndex, 1);
  EXPECT_EQ(v.RowOrder, 2);
  EXPECT_EQ(v.EmptyDisplay, 1);
  EXPECT_EQ(v.BaudRate, 4);
  EXPECT_EQ(v.DnsServer, (Ipv4{8, 8, 4, 4}));
  EXPECT_EQ(v.IpConfigMode, 1);
  EXPECT_FALSE(v.DnsManual);
  EXPECT_TRUE(v.ServerByDomain);
  // The 61 padding zeros are not part of the name.
  EXPECT_EQ(v.ServerDomain, "abc");
}

// The two flags choose which valid request is built, and the function then damages it in place.
// Its byte offsets are only right for that combination.
struct MalformedCase {
  const char* name;
  bool macAddressing;
  bool domain;
  void (*damage)(Bytes&);
};

// Test names show the case, not its bytes.
void PrintTo(const MalformedCase& c, std::ostream* out) { *out << c.name; }

// Offsets for addressing by IP: the display frame fills bytes 0 to 20, the card address starts at
// 21, the configuration at 69 and the domain at 86, each code one byte after its start. Addressing
// by MAC shifts them by ten, so b[11] is the display code there. Erasing those ten bytes leaves
// exactly the length of a write by IP, so only the frame codes can give it away.
const MalformedCase kMalformed[] = {
    {"OneByteShort", false, false, [](Bytes& b) { b.pop_back(); }},
    {"OneByteLong", false, false, [](Bytes& b) { b.push_back(0x00); }},
    {"Empty", false, false, [](Bytes& b) { b.clear(); }},
    {"DamagedEndMarkOfTheDisplayFrame", false, false, [](Bytes& b) { b[20] = 0x00; }},
    {"DamagedLastEndMark", false, true, [](Bytes& b) { b.back() = 0xFE; }},
    {"DisplayLengthByteChanged", false, false, [](Bytes& b) { b[2] = 0x10; }},
    {"CardIpCodeOfTheOtherAddressing", false, false, [](Bytes& b) { b[22] = 0x35; }},
    {"ShiftedCodesWithoutTheAddressingFrame", true, false,
     [](Bytes& b) { b.erase(b.begin(), b.begin() + 10); }},
    {"AddressingFrameWithIpCodes", true, false, [](Bytes& b) { b[11] = 0x21; }},
    {"AddressingFrameWrongCode", true, false, [](Bytes& b) { b[1] = 0x31; }},
    {"ConfigurationUnderItsReplyCode", false, false, [](Bytes& b) { b[70] = 0x19; }},
    {"DomainFrameReplacedByForeignFrame", false, true, [](Bytes& b) { b[87] = 0x16; }},
    {"ReadRequestPaddedToWriteLength", false, false,
     [](Bytes& b) {
       // 6 + 80 = 86 bytes, the length of a write by IP without a domain. A check of the length
       // alone would let this through.
       b = Join({Hex("A1 14 02 00 00 FF"), Zeros(80)});
     }},
};

class MalformedWrite : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedWrite, IsRefused) {
  const MalformedCase& c = GetParam();
  ParameterSet values = FactoryCard();
  // Decides whether the request gets its domain frame, which the cases that damage byte 87 or that
  // frame's end mark rely on.
  values.ServerByDomain = c.domain;
  Result<Bytes> request = BuildWriteRequest(values, c.macAddressing, kCardMac);
  ASSERT_TRUE(request.ok());
  Bytes bytes = *request;
  // Decoding the intact request first shows that the later refusal comes from the damage and not
  // from the request itself.
  ASSERT_TRUE(DecodeWriteRequest(bytes).has_value()) << "the undamaged request must decode";
  c.damage(bytes);
  EXPECT_FALSE(DecodeWriteRequest(bytes).has_value());
}

INSTANTIATE_TEST_SUITE_P(Damaged, MalformedWrite, ::testing::ValuesIn(kMalformed),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(DecodeWriteRequest, OtherRequestsAndRepliesAreNotWrites) {
  EXPECT_FALSE(DecodeWriteRequest(SearchRequest()).has_value());
  EXPECT_FALSE(DecodeWriteRequest(ReadRequestByMac(kCardMac)).has_value());
  // The reply shares frame codes with a write, such as 21 and 17, but opens with the MAC frame and
  // has another order and length.
  EXPECT_FALSE(DecodeWriteRequest(EncodeParameterReply(FactoryCard())).has_value());
}

}  // namespace
}  // namespace ledcard::protocol
