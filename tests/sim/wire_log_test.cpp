#include "link/wire_log.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <ostream>

#include "core/protocol_fixtures.h"
#include "protocol/card_side.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/write_request.h"

namespace ledcard::link {
namespace {

namespace fixtures = protocol::testing;

QByteArray Q(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

// A text without a line break comes back whole, because indexOf then gives -1 and left takes a
// negative length as everything.
std::string FirstLine(const Bytes& datagram) {
  const QString text = WireLogText(Q(datagram));
  return text.left(text.indexOf(QLatin1Char('\n'))).toStdString();
}

constexpr MacBytes kMac = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x01};

TEST(WireLogText, ShowsTheDecodingThenOneFramePerLine) {
  EXPECT_EQ(WireLogText(Q(protocol::ReadRequestByMac(kMac))).toStdString(),
            "read by MAC 02:4C:43:00:00:01 (10 bytes)\n"
            "  A1 44 06 | 02 4C 43 00 00 01 | FF");
}

TEST(WireLogText, BytesOutsideFramesStandOnTheirOwnLines) {
  // The 14 bytes split as 2 stray, a 5-byte frame, 1 stray, a 4-byte frame with length 0, and 2
  // bytes of a frame that breaks off. The version 54 in the first line is the payload byte 0x36.
  const Bytes datagram = fixtures::Hex("00 13 | A1 20 01 36 FF | 37 | A1 7E 00 FF | A1 05");
  EXPECT_EQ(WireLogText(Q(datagram)).toStdString(),
            "discovery reply (version 54, 14 bytes)\n"
            "  not a frame: 00 13\n"
            "  A1 20 01 | 36 | FF\n"
            "  not a frame: 37\n"
            "  A1 7E 00 | FF\n"
            "  not a frame: A1 05");
}

struct DecodingCase {
  const char* name;
  Bytes datagram;
  const char* firstLine;
};

// Test names show the case, not its bytes.
void PrintTo(const DecodingCase& c, std::ostream* out) { *out << c.name; }

class WireLogDecoding : public ::testing::TestWithParam<DecodingCase> {};

TEST_P(WireLogDecoding, NamesWhatTheDatagramIs) {
  EXPECT_EQ(FirstLine(GetParam().datagram), GetParam().firstLine);
}

// The write cases start from the decoded complete reply, so their expected texts repeat its
// addresses, server, domain and 320x160. The target MAC differs: the reply holds
// 00:1A:2B:3C:4D:5E, but the writes show kMac, which Write passes in.
protocol::ParameterSet WrittenBlock() {
  protocol::ParameterSet v;
  const Bytes reply = fixtures::CompleteReply();
  protocol::ApplyReply(v, protocol::DecodeParameterReply(reply));
  return v;
}

// A request that cannot be built becomes an empty datagram, which reads as "unknown (0 bytes)", so
// the case fails on its text instead of dereferencing an error.
Bytes Write(bool byMac) {
  const Result<Bytes> request = protocol::BuildWriteRequest(WrittenBlock(), byMac, kMac);
  return request.ok() ? *request : Bytes{};
}

INSTANTIATE_TEST_SUITE_P(
    Datagrams, WireLogDecoding,
    ::testing::Values(
        DecodingCase{"Search", protocol::SearchRequest(), "search request (6 bytes)"},
        DecodingCase{"ReadByIp", protocol::ReadRequestByIp(), "read by IP (6 bytes)"},
        DecodingCase{"WriteByMac", Write(true),
                     "write request (MAC addressing 02:4C:43:00:00:01, 164 bytes, card IP "
                     "192.168.1.100, mask 255.255.255.0, gateway 192.168.1.1, server "
                     "10.0.0.5:8080, domain \"led.example.com\", DNS 8.8.4.4, target MAC "
                     "02:4C:43:00:00:01, 320x160)"},
        DecodingCase{"WriteByIp", Write(false),
                     "write request (IP addressing, 154 bytes, card IP 192.168.1.100, mask "
                     "255.255.255.0, gateway 192.168.1.1, server 10.0.0.5:8080, domain "
                     "\"led.example.com\", DNS 8.8.4.4, target MAC 02:4C:43:00:00:01, "
                     "320x160)"},
        DecodingCase{"Discovery",
                     protocol::EncodeDiscoveryReply("LC", kMac, {127, 0, 0, 1}, {255, 0, 0, 0}, 53),
                     "discovery reply (model \"LC\", mac 02:4C:43:00:00:01, ip 127.0.0.1, mask "
                     "255.0.0.0, version 53, 37 bytes)"},
        DecodingCase{"ParameterReply", fixtures::CompleteReply(),
                     "parameter reply (ip 192.168.1.100, mac 00:1A:2B:3C:4D:5E, mask "
                     "255.255.255.0, gateway 192.168.1.1, server 10.0.0.5:8080, domain "
                     "\"led.example.com\", configuration 0x3f, DNS 8.8.4.4, version 54, "
                     "320x160, 12 frames, 171 bytes)"},
        DecodingCase{"SearchWithTrailingByte", fixtures::Hex("A1 15 02 00 00 FF 00"),
                     "unknown (7 bytes)"},
        DecodingCase{"Empty", Bytes{}, "unknown (0 bytes)"},
        DecodingCase{"LongWithoutReplyFrames", Bytes(200, 0x00), "unknown (200 bytes)"}),
    [](const ::testing::TestParamInfo<DecodingCase>& info) {
      // GoogleTest accepts only letters, digits and underscores here, and each name must be unique
      // within the suite.
      return std::string(info.param.name);
    });

// A card's texts reach a terminal (-v) and the network log: their control characters are
// escaped there as in every other output.
struct HostileCase {
  const char* name;
  Bytes datagram;
  const char* shown;  // how the hostile text stands in the decoding
};

void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class WireLogHostileText : public ::testing::TestWithParam<HostileCase> {};

TEST_P(WireLogHostileText, IsEscaped) {
  const QString text = WireLogText(Q(GetParam().datagram));
  for (const char control : {'\x1b', '\x07', '\x7f'}) {
    EXPECT_FALSE(text.contains(QLatin1Char(control))) << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QChar(0x9B))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8(GetParam().shown))) << text.toStdString();
}

// The title sequence and the screen clear of a terminal, a DEL.
constexpr char kHostile[] =
    "A\x1b]0;owned\x07"
    "B\x1b[2J\x7f";
constexpr char kHostileShown[] = "\"A\\x1b]0;owned\\x07B\\x1b[2J\\x7f\"";

Bytes HostileWrite() {
  protocol::ParameterSet values = WrittenBlock();
  values.ServerDomain = kHostile;
  const Result<Bytes> request = protocol::BuildWriteRequest(values, false, kMac);
  return request.ok() ? *request : Bytes{};
}

Bytes HostileDomainReply() {
  Bytes domain = fixtures::Join({fixtures::Hex("A1 16 40"), fixtures::Ascii(kHostile)});
  domain.resize(3 + 64, 0x00);
  domain.push_back(0xFF);
  return fixtures::Join({fixtures::CompleteReply(), domain});
}

INSTANTIATE_TEST_SUITE_P(
    Texts, WireLogHostileText,
    ::testing::Values(
        HostileCase{
            "DiscoveryModel",
            protocol::EncodeDiscoveryReply(kHostile, kMac, {127, 0, 0, 1}, {255, 0, 0, 0}, 54),
            kHostileShown},
        HostileCase{"ParameterReplyDomain", HostileDomainReply(), kHostileShown},
        HostileCase{"WriteRequestDomain", HostileWrite(), kHostileShown},
        // Bytes 0x80 to 0x9F of a model are characters of the cards' code page (0x80 the euro
        // sign, 0x85 0x9B one character), never C1 controls, and are shown as they read.
        HostileCase{"ModelWithBytesOfTheC1Range",
                    fixtures::Join({fixtures::Hex("A1 02 04 41 80 85 9B FF"),
                                    fixtures::Hex("A1 04 06 02 4C 43 00 00 01 FF")}),
                    "\"A\u20ac\u53b8\""}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledcard::link
