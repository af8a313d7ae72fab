#include <gtest/gtest.h>

#include <memory>

#include "core/protocol_fixtures.h"
#include "protocol/parameter_reply.h"

namespace ledcard::protocol {
namespace {

using namespace testing;

// Hand-written counterpart of the CompleteReply fixture, kept apart from the decoder so that a
// decoding mistake can't show up on both sides of a comparison. Most display members are
// zero-based list positions, not the bytes the card sends.
ParameterReply ExpectedCompleteReply() {
  ParameterReply r;
  r.CardMac = MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  r.CardIP = Ipv4{192, 168, 1, 100};
  r.SubnetMask = Ipv4{255, 255, 255, 0};
  r.Gateway = Ipv4{192, 168, 1, 1};
  r.ServerDomain = "led.example.com";
  r.ServerAddress = Ipv4{10, 0, 0, 5};
  r.ServerPort = 8080;
  // The members in order are the two-byte-form flag, the raw byte, the IP mode, manual DNS and
  // server by domain. 0x3F has all three bit pairs set, which reads as mode 1, automatic DNS and a
  // server given by domain.
  r.Config = ConfigurationMode{false, 0x3F, 1, false, true};
  r.DnsServer = Ipv4{8, 8, 4, 4};
  r.FirmwareVersion = 54;
  DisplayParameters d;
  d.ScanModeIndex = 1;  // code 16 is "1/16 (B)"
  d.OESignal = 1;
  d.PixelWidth = 320;
  d.PixelHeight = 160;
  d.PixelColor = 1;
  d.DayBrightness = 3;
  d.NightBrightness = 5;
  d.DataBit = 1;  // 0x11: only the low nibble counts
  // The address byte counts from 1 and the position from 0, so position 4 stands for address 5.
  d.Rs485Address = 4;
  d.CommInterface = 1;
  d.BaudRate = 4;
  d.NetSpeed = 1;
  d.DisplayConversion = 2;
  d.ClockFrequency = 2;
  d.DisplayContent = 1;
  d.EmptyDisplay = 1;
  d.RowOrder = 2;  // 0xF: the entry before the last
  r.Display = d;
  r.InternalCode = InternalCodeBytes{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71};
  // Codes of the taken frames in order of arrival. This is part of the comparison, so a frame that
  // is taken twice or wrongly skipped shows even if the values happen to agree.
  r.FrameOrder = {0x04, 0x05, 0x06, 0x07, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x20, 0x21, 0x22};
  return r;
}

// Takes its argument by value, so the caller's reply keeps its order while the copy is compared on
// values alone.
ParameterReply WithoutOrder(ParameterReply reply) {
  reply.FrameOrder.clear();
  return reply;
}

// The display frame with one payload byte changed.
Bytes DisplayWith(std::size_t offset, std::uint8_t value) {
  // The payload starts after the three header bytes, so offset 16 is index 19 of the frame. Using
  // at() makes an offset beyond the frame throw instead of writing outside the vector.
  Bytes frame = DisplayFrame();
  frame.at(3 + offset) = value;
  return frame;
}

TEST(DecodeParameterReply, CompleteReplyFillsEveryField) {
  const Bytes datagram = CompleteReply();
  // Checks the fixture before the decoder: if a frame in it grows or shrinks, the test stops here
  // and not in a long mismatch of values.
  ASSERT_EQ(datagram.size(), 171u);
  EXPECT_EQ(DecodeParameterReply(datagram), ExpectedCompleteReply());
}

TEST(DecodeParameterReply, FrameOrderDoesNotChangeTheValues) {
  const Bytes reordered = Join({InternalCodeFrame(), DisplayFrame(), ConfigFrame(), DnsFrame(),
                                DomainFrame(), PortFrame(), ServerIpFrame(), GatewayFrame(),
                                MaskFrame(), IpFrame(), VersionFrame(), MacFrame()});
  const ParameterReply reply = DecodeParameterReply(reordered);
  EXPECT_EQ(WithoutOrder(reply), WithoutOrder(ExpectedCompleteReply()));
  EXPECT_EQ(reply.FrameOrder, (std::vector<std::uint8_t>{0x22, 0x21, 0x19, 0x1A, 0x16, 0x18, 0x17,
                                                         0x07, 0x06, 0x05, 0x20, 0x04}));
}

TEST(DecodeParameterReply, GarbageBeforeBetweenAndAfterIsSkipped) {
  const Bytes datagram =
      Join({Hex("00 A1 A1 FF 13"), MacFrame(), IpFrame(), Hex("55 A1"), MaskFrame(), GatewayFrame(),
            DomainFrame(), Hex("FF FF"), ServerIpFrame(), PortFrame(), ConfigFrame(), DnsFrame(),
            VersionFrame(), DisplayFrame(), Hex("A1 99 00 FF"), InternalCodeFrame(),
            Hex("A1 21 11 00")});
  EXPECT_EQ(DecodeParameterReply(datagram), ExpectedCompleteReply());
}

TEST(DecodeParameterReply, FalseStartInsideATakenFrameIsIgnored) {
  // The internal code's eight bytes look like a whole card-IP frame.
  const ParameterReply reply = DecodeParameterReply(Hex("A1 22 08 | A1 05 04 01 02 03 04 FF | FF"));
  EXPECT_FALSE(reply.CardIP);
  EXPECT_EQ(reply.InternalCode,
            (InternalCodeBytes{0xA1, 0x05, 0x04, 0x01, 0x02, 0x03, 0x04, 0xFF}));
}

TEST(DecodeParameterReply, FrameInsideAnUnrecognisedFrameIsTaken) {
  const ParameterReply reply = DecodeParameterReply(Hex("A1 99 08 | A1 05 04 0A 0B 0C 0D FF | FF"));
  EXPECT_EQ(reply.CardIP, (Ipv4{10, 11, 12, 13}));
  EXPECT_EQ(reply.FrameOrder, (std::vector<std::uint8_t>{0x05}));
}

// With length 10 the end mark is due at index 13, where 00 stands. The scan then goes back to just
// after the failed start rather than past the supposed frame, and so meets the mask frame at index
// 3.
TEST(DecodeParameterReply, DamagedEndMarkLeavesTheFrameAbsentAndTheScanGoesOn) {
  // A gateway frame of length 10 ending in 00; a mask frame stands inside it.
  const ParameterReply reply =
      DecodeParameterReply(Hex("A1 07 0A | A1 06 04 FF FF 00 00 FF 00 00 | 00"));
  EXPECT_FALSE(reply.Gateway);
  EXPECT_EQ(reply.SubnetMask, (Ipv4{255, 255, 0, 0}));
}

TEST(DecodeParameterReply, LaterFrameReplacesTheEarlier) {
  const ParameterReply reply = DecodeParameterReply(Join({PortFrame(), Hex("A1 18 02 00 50 FF")}));
  EXPECT_EQ(reply.ServerPort, 80);
  EXPECT_EQ(reply.FrameOrder, (std::vector<std::uint8_t>{0x18, 0x18}));
}

// The datagram in an exact-size heap block, so that any read past its end is caught.
ParameterReply DecodeExact(const Bytes& bytes) {
  // A vector may own more storage than its size. After a resize to a smaller size the dropped byte
  // can still sit behind the end, so a read too far would go unnoticed there; in this block a
  // memory checker can report it.
  const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  return DecodeParameterReply(ByteView(exact.get(), bytes.size()));
}

TEST(DecodeParameterReply, FrameCutByTheDatagramEndIsAbsent) {
  Bytes cut = Join({IpFrame(), DisplayFrame()});
  cut.resize(cut.size() - 1);  // the display frame loses its end mark
  // The dropped end mark may still lie in the spare storage of cut, which is why this goes through
  // DecodeExact.
  const ParameterReply reply = DecodeExact(cut);
  EXPECT_EQ(reply.CardIP, (Ipv4{192, 168, 1, 100}));
  EXPECT_FALSE(reply.Display);
}

TEST(DecodeParameterReply, ShortFrameIsReadAtFixedOffsetsOnlyInsideTheDatagram) {
  // Display frame of length 0 followed by 16 bytes: the 17 fixed bytes fit (end mark first).
  const Bytes fits =
      Join({Hex("A1 21 00 FF"), Hex("02 01 40 00 A0 02 03 05 11 05 33 44 22 33 21 1F")});
  const ParameterReply inside = DecodeExact(fits);
  ASSERT_TRUE(inside.Display);
  EXPECT_EQ(inside.Display->ScanModeIndex, 0);  // code 0xFF is not in the catalogue
  EXPECT_EQ(inside.Display->OESignal, 1);

  // One byte fewer and every short frame whose fields would pass the end stays absent.
  const Bytes tooShort(fits.begin(), fits.end() - 1);
  EXPECT_FALSE(DecodeExact(tooShort).Display);
  const Bytes shortFrames[] = {Hex("A1 04 00 FF 01 02 03 04"),
                               Hex("A1 05 01 01 FF 02"),
                               Hex("A1 06 00 FF"),
                               Hex("A1 07 00 FF"),
                               Hex("A1 17 00 FF"),
                               Hex("A1 18 00 FF"),
                               Hex("A1 1A 00 FF 01 02"),
                               Join({Hex("A1 16 00 FF"), Zeros(62)}),
                               Hex("A1 22 00 FF 01 02 03 04 05 06")};
  for (const Bytes& datagram : shortFrames) {
    const ParameterReply reply = DecodeExact(datagram);
    EXPECT_TRUE(reply.FrameOrder.empty()) << "code " << int{datagram[1]};
    EXPECT_EQ(reply, ParameterReply{}) << "code " << int{datagram[1]};
  }
  // Version and configuration need one byte: the end mark itself.
  EXPECT_EQ(DecodeExact(Hex("A1 20 00 FF")).FirmwareVersion, 255);
  EXPECT_EQ(DecodeExact(Hex("A1 19 00 FF")).Config,
            (ConfigurationMode{false, 0xFF, 1, false, true}));
}

TEST(DecodeParameterReply, CodedChoicesWithUnlistedBytesAreKept) {
  // The same byte goes through a separate table for each field: 0x44 is unlisted for the interface
  // but is position 4 for the baud rate. An unlisted byte gives an empty optional, and the rest of
  // the display frame is still taken.
  const ParameterReply reply = DecodeParameterReply(DisplayWith(11, 0x44));
  ASSERT_TRUE(reply.Display);
  EXPECT_EQ(reply.Display->CommInterface, std::nullopt);
  EXPECT_EQ(reply.Display->BaudRate, 4);  // 0x44 is 115200 for the baud rate

  struct Case {
    std::size_t offset;
    std::uint8_t byte;
    // A pointer to member lets one loop check different fields; the row picks the field and
    // (*r.Display).*c.field reads it.
    std::optional<int> DisplayParameters::*field;
    std::optional<int> expected;
  };
  const Case cases[] = {
      {11, 0x00, &DisplayParameters::CommInterface, 0},
      {11, 0x33, &DisplayParameters::CommInterface, 1},
      {11, 0x22, &DisplayParameters::CommInterface, 2},
      {11, 0x11, &DisplayParameters::CommInterface, std::nullopt},
      {12, 0x11, &DisplayParameters::BaudRate, 1},
      {12, 0x55, &DisplayParameters::BaudRate, std::nullopt},
      {13, 0x33, &DisplayParameters::NetSpeed, 2},
      {13, 0x11, &DisplayParameters::NetSpeed, std::nullopt},
      {14, 0x44, &DisplayParameters::DisplayConversion, 3},
      {14, 0x11, &DisplayParameters::DisplayConversion, std::nullopt},
  };
  for (const Case& c : cases) {
    const ParameterReply r = DecodeParameterReply(DisplayWith(c.offset, c.byte));
    ASSERT_TRUE(r.Display);
    EXPECT_EQ((*r.Display).*c.field, c.expected) << c.offset << " " << int{c.byte};
  }

  // An empty optional must not overwrite what is already in the set: the interface stays at 2
  // while the baud rate of the same frame is taken over.
  ParameterSet values;
  values.CommInterface = 2;
  ApplyReply(values, reply);
  EXPECT_EQ(values.CommInterface, 2);
  EXPECT_EQ(values.BaudRate, 4);
}

TEST(DecodeParameterReply, DisplayReadingRules) {
  struct Case {
    std::size_t offset;
    std::uint8_t byte;
    int DisplayParameters::*field;
    int expected;
  };
  const Case cases[] = {
      {10, 0, &DisplayParameters::Rs485Address, 0},
      {10, 100, &DisplayParameters::Rs485Address, 0},
      {10, 255, &DisplayParameters::Rs485Address, 0},
      {10, 1, &DisplayParameters::Rs485Address, 0},
      {10, 99, &DisplayParameters::Rs485Address, 98},
      {9, 0x01, &DisplayParameters::DataBit, 1},
      {9, 0xF1, &DisplayParameters::DataBit, 1},
      {9, 0x10, &DisplayParameters::DataBit, 0},
      {9, 0x03, &DisplayParameters::DataBit, 0},
      {1, 0x00, &DisplayParameters::OESignal, -1},  // outside the list: nothing selected
      {6, 0x03, &DisplayParameters::PixelColor, 2},
      {0, 17, &DisplayParameters::ScanModeIndex, 34},
      {0, 58, &DisplayParameters::ScanModeIndex, 0},
      {16, 0x1E, &DisplayParameters::RowOrder, 3},
      {16, 0x1E, &DisplayParameters::EmptyDisplay, 1},
      {16, 0x0F, &DisplayParameters::RowOrder, 2},
      {16, 0x0F, &DisplayParameters::EmptyDisplay, 0},
      {16, 0x01, &DisplayParameters::RowOrder, 1},
      {16, 0x05, &DisplayParameters::RowOrder, 5},  // taken as read
      {15, 0x12, &DisplayParameters::ClockFrequency, 1},
      {15, 0x12, &DisplayParameters::DisplayContent, 2},
  };
  for (const Case& c : cases) {
    const ParameterReply r = DecodeParameterReply(DisplayWith(c.offset, c.byte));
    ASSERT_TRUE(r.Display);
    EXPECT_EQ((*r.Display).*c.field, c.expected)
        << "offset " << c.offset << " byte " << int{c.byte};
  }
  const ParameterReply width = DecodeParameterReply(DisplayWith(3, 0x40));
  EXPECT_EQ(width.Display->PixelWidth, 320);
}

TEST(DecodeParameterReply, ConfigurationModeReadingRules) {
  struct Case {
    Bytes frame;
    ConfigurationMode expected;
  };
  // Bits 0-1 give the IP mode: 3 reads as 1, 1 as 2, and 0 or 2 as 0. Bits 2-3 give the DNS choice
  // and bits 4-5 the server choice. The fourth member is the DNS choice in force, while the sixth
  // is true when bits 2-3 are zero. So 0x0C yields true and then false: the bits say automatic,
  // but mode 0 makes it manual.
  const Case cases[] = {
      // domain, automatic DNS, DHCP
      {Hex("A1 19 01 3F FF"), {false, 0x3F, 1, false, true, false}},
      // domain, manual DNS, manual IP
      {Hex("A1 19 01 30 FF"), {false, 0x30, 0, true, true, true}},
      // server by IP; DNS bits say automatic, but a manual IP forces manual DNS
      {Hex("A1 19 01 0C FF"), {false, 0x0C, 0, true, false, false}},
      // software configuration keeps automatic DNS
      {Hex("A1 19 01 0D FF"), {false, 0x0D, 2, false, false, false}},
      // bit 1 without bit 0 reads as manual; bits 7-6 ignored
      {Hex("A1 19 01 C2 FF"), {false, 0xC2, 0, true, false, true}},
      // the two-byte form only selects the server IP
      {Hex("A1 19 02 3F 3F FF"), {true, 0x00, 0, false, false, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeParameterReply(c.frame).Config, c.expected) << int{c.frame[3]};
  }

  ParameterSet values;
  // Mode 1 differs from the 0 that the two-byte form decodes to, so it would be lost if ApplyReply
  // copied the whole configuration without looking at the form.
  values.IpConfigMode = 1;
  values.DnsManual = false;
  values.ServerByDomain = true;
  ApplyReply(values, DecodeParameterReply(Hex("A1 19 02 00 00 FF")));
  EXPECT_FALSE(values.ServerByDomain);
  EXPECT_EQ(values.IpConfigMode, 1);
  EXPECT_FALSE(values.DnsManual);
}

TEST(DecodeParameterReply, DomainReadingRules) {
  struct Case {
    Bytes field;
    std::string bytes;  // as the card holds them
    std::string text;   // as shown
  };
  const Case cases[] = {
      {Join({Ascii("abc"), Zeros(61)}), "abc", "abc"},
      {Join({Ascii(" \t abc  "), Zeros(56)}), "abc", "abc"},
      {Join({Zeros(2), Ascii("ab"), Zeros(1), Ascii("cd"), Zeros(57)}), "ab", "ab"},
      {Join({Ascii("a\x01"
                   "b"),
             Zeros(61)}),
       "a\x01"
       "b",
       "a\x01"
       "b"},  // inner control byte kept
      {Join({Hex("BF D8 D6 C6 BF A8"), Ascii(".cn"), Zeros(55)}), "\xBF\xD8\xD6\xC6\xBF\xA8.cn",
       "控制卡.cn"},
      {Join({Hex("63 E9"), Zeros(62)}), "c\xE9", "c\xEF\xBF\xBD"},  // a lead byte alone: U+FFFD
      {Zeros(64), "", ""},
      {Bytes(64, 'x'), std::string(64, 'x'), std::string(64, 'x')},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(c.field.size(), 64u);
    const Bytes frame = Join({Hex("A1 16 40"), c.field, Hex("FF")});
    const ParameterReply reply = DecodeParameterReply(frame);
    ASSERT_TRUE(reply.ServerDomain) << c.text;
    EXPECT_EQ(reply.ServerDomain->view(), c.bytes);
    EXPECT_EQ(reply.ServerDomain->text(), c.text);
  }
}

TEST(DecodeParameterReply, FillsTheCallersReplyAfreshEachTime) {
  ParameterReply reply;
  DecodeParameterReply(CompleteReply(), reply);
  EXPECT_EQ(reply, ExpectedCompleteReply());
  // The second call brings only a port, so anything left over from the complete reply would break
  // the comparison with portOnly.
  DecodeParameterReply(PortFrame(), reply);
  ParameterReply portOnly;
  portOnly.ServerPort = 8080;
  portOnly.FrameOrder = {0x18};
  EXPECT_EQ(reply, portOnly);
}

TEST(DecodeParameterReply, MoreFramesThanAnyReceivedDatagramKeepTheLastOfEachCode) {
  // Past the order's room the earlier frames of a repeated code go; each code's last values
  // still show, in the order of their last frames.
  Bytes datagram;
  // Even turns add a port frame and odd turns a version frame, so with an even capacity the last
  // frame before the room is full is a version. The expected order, 0x18 before 0x20, rests on
  // that.
  for (std::size_t i = 0; i < TakenFrames::kCapacity; ++i) {
    const Bytes frame = i % 2 ? VersionFrame() : PortFrame();
    datagram.insert(datagram.end(), frame.begin(), frame.end());
  }
  datagram = Join({datagram, IpFrame(), Hex("A1 18 02 00 50 FF")});
  const ParameterReply reply = DecodeParameterReply(datagram);
  EXPECT_EQ(reply.ServerPort, 80);
  EXPECT_EQ(reply.FirmwareVersion, 54);
  // At the frame after the room was full the order was cut to each code's last frame; the
  // frames after it follow as they came.
  EXPECT_EQ(reply.FrameOrder, (std::vector<std::uint8_t>{0x18, 0x20, 0x05, 0x18}));
}

TEST(DecodeParameterReply, DnsReadsTheFirstFourBytes) {
  EXPECT_EQ(DecodeParameterReply(Hex("A1 1A 04 01 02 03 04 FF")).DnsServer, (Ipv4{1, 2, 3, 4}));
  EXPECT_EQ(DecodeParameterReply(Hex("A1 20 03 07 08 09 FF")).FirmwareVersion, 7);
}

TEST(InternalCodeTexts, HexAndDecimalForms) {
  // The first byte, 0x0A, shows the difference in padding: 0a in hex always has two digits, while
  // the decimal form is not padded.
  const InternalCodeBytes code{0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F, 0x60, 0x71};
  EXPECT_EQ(InternalCodeHexText(code), "0a-1b-2c-3d-4e-5f-60-71");
  EXPECT_EQ(InternalCodeDecText(code), "10-27-44-61-78-95-96-113");
  EXPECT_EQ(std::string(kInternalCodeHexPrefix) + InternalCodeHexText(code),
            "16进制：0a-1b-2c-3d-4e-5f-60-71");
  EXPECT_EQ(std::string(kInternalCodeDecPrefix) + InternalCodeDecText(code),
            "10进制：10-27-44-61-78-95-96-113");
}

TEST(ApplyReply, TakesEveryPresentFrameAndLeavesTheRest) {
  ParameterSet values;
  ApplyReply(values, DecodeParameterReply(CompleteReply()));
  EXPECT_EQ(values.CardMac, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
  EXPECT_EQ(values.CardIP, (Ipv4{192, 168, 1, 100}));
  EXPECT_EQ(values.ServerPort, 8080);
  EXPECT_EQ(values.ServerDomain, "led.example.com");
  EXPECT_EQ(values.ServerDomainBytes, "") << "a plain ASCII domain is its own bytes";
  EXPECT_EQ(values.DnsServer, (Ipv4{8, 8, 4, 4}));
  EXPECT_EQ(values.IpConfigMode, 1);
  EXPECT_FALSE(values.DnsManual);
  EXPECT_TRUE(values.ServerByDomain);
  EXPECT_EQ(values.PixelWidth, 320);
  EXPECT_EQ(values.RowOrder, 2);
  EXPECT_EQ(values.Rs485Address, 4);
  EXPECT_EQ(values.FirmwareVersion, 54);
  EXPECT_EQ(values.InternalCode[7], 0x71);

  // The copy is taken before the second reply and changed in one field, so the comparison proves
  // that a reply with a single frame touches nothing else.
  ParameterSet before = values;
  ApplyReply(values, DecodeParameterReply(Hex("A1 05 04 0A 00 00 09 FF")));
  before.CardIP = {10, 0, 0, 9};
  EXPECT_EQ(values, before);

  // Six text bytes and 58 zeros fill the 64-byte field. The set keeps both the UTF-8 text for
  // showing and the card's own bytes, because the text alone no longer tells which bytes the card
  // sent.
  const Bytes gbk = Join({Hex("A1 16 40 | BF D8 D6 C6 BF A8"), Zeros(58), Hex("FF")});
  ApplyReply(values, DecodeParameterReply(gbk));
  EXPECT_EQ(values.ServerDomain, "控制卡");
  EXPECT_EQ(values.ServerDomainBytes, "\xBF\xD8\xD6\xC6\xBF\xA8");
}

}  // namespace
}  // namespace ledcard::protocol
