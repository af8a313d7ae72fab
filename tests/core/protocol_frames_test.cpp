#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/protocol_fixtures.h"
#include "protocol/frames.h"

namespace ledcard::protocol {
namespace {

using testing::Hex;

struct Taken {
  std::size_t position;
  std::uint8_t code;
  std::uint8_t length;
  bool operator==(const Taken&) const = default;
};

std::vector<Taken> Scan(const Bytes& datagram, std::initializer_list<std::uint8_t> codes) {
  std::vector<Taken> taken;
  const std::vector<std::uint8_t> expected(codes);
  ScanFrames(datagram, expected, [&taken](const FoundFrame& frame) {
    taken.push_back({frame.position, frame.code, frame.length});
  });
  return taken;
}

TEST(IsFrameAt, RecognisesOnlyAWholeFrameWithTheExpectedCode) {
  const Bytes datagram = Hex("00 A1 05 04 C0 A8 01 64 FF");
  EXPECT_TRUE(IsFrameAt(datagram, 1, 0x05));
  EXPECT_FALSE(IsFrameAt(datagram, 1, 0x06));  // other code
  EXPECT_FALSE(IsFrameAt(datagram, 0, 0x05));  // no start mark
  EXPECT_FALSE(IsFrameAt(datagram, 2, 0x04));
  EXPECT_FALSE(IsFrameAt(datagram, 9, 0x05));  // past the end
  EXPECT_FALSE(IsFrameAt(datagram, 1000, 0x05));
}

TEST(IsFrameAt, EmptyPayloadIsFourBytes) {
  EXPECT_TRUE(IsFrameAt(Hex("A1 20 00 FF"), 0, 0x20));
  EXPECT_FALSE(IsFrameAt(Hex("A1 20 00"), 0, 0x20));
  EXPECT_FALSE(IsFrameAt(Hex("A1 20"), 0, 0x20));
}

TEST(IsFrameAt, FrameCutByTheDatagramEndIsNotTaken) {
  // Copied into an exact-size heap block so that a read past the end is caught.
  const Bytes bytes = Hex("A1 21 11 10 02 01 40 00 A0 02 03 05 11");
  const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  const ByteView datagram(exact.get(), bytes.size());
  EXPECT_FALSE(IsFrameAt(datagram, 0, 0x21));
  EXPECT_TRUE(Scan(bytes, {0x21}).empty());
}

TEST(IsFrameAt, DamagedEndMarkIsNotAFrame) {
  EXPECT_FALSE(IsFrameAt(Hex("A1 05 04 C0 A8 01 64 00"), 0, 0x05));
}

TEST(ScanFrames, FindsFramesAmongGarbageBeforeBetweenAndAfter) {
  const Bytes datagram =
      Hex("00 13 FF A1"              // garbage, a lone start mark included
          "A1 05 04 C0 A8 01 64 FF"  // at 4
          "55 A1 99"                 // garbage
          "A1 06 04 FF FF FF 00 FF"  // at 15
          "A1 20 00 FF"              // at 23, empty payload
          "A1 A1 FF 00");            // garbage after
  const std::vector<Taken> expected = {{4, 0x05, 4}, {15, 0x06, 4}, {23, 0x20, 0}};
  EXPECT_EQ(Scan(datagram, {0x05, 0x06, 0x20}), expected);
}

TEST(ScanFrames, BytesOfATakenFrameAreNotScannedAgain) {
  // The payload of the 0x22 frame holds a whole 0x05 frame; it must not be taken.
  const Bytes datagram = Hex("A1 22 08 | A1 05 04 01 02 03 04 FF | FF");
  const std::vector<Taken> expected = {{0, 0x22, 8}};
  EXPECT_EQ(Scan(datagram, {0x05, 0x22}), expected);
}

TEST(ScanFrames, FrameInsideAnUnexpectedFrameIsTaken) {
  const Bytes datagram = Hex("A1 99 08 | A1 05 04 0A 0B 0C 0D FF | FF");
  const std::vector<Taken> expected = {{3, 0x05, 4}};
  EXPECT_EQ(Scan(datagram, {0x05, 0x22}), expected);
}

TEST(ScanFrames, AfterADamagedEndMarkTheScanGoesOnAtTheNextByte) {
  // A gateway frame of length 10 whose end mark is 00; a mask frame starts inside it.
  const Bytes datagram = Hex("A1 07 0A | A1 06 04 FF FF FF 00 FF 00 00 | 00");
  const std::vector<Taken> expected = {{3, 0x06, 4}};
  EXPECT_EQ(Scan(datagram, {0x07, 0x06}), expected);
}

TEST(ScanFrames, RepeatedCodesAreReportedInDatagramOrder) {
  const Bytes datagram = Hex("A1 20 01 01 FF A1 20 01 02 FF");
  std::vector<std::uint8_t> versions;
  const std::uint8_t codes[] = {0x20};
  ScanFrames(datagram, codes, [&versions](const FoundFrame& frame) {
    std::uint8_t version = 0;
    ASSERT_TRUE(frame.byteAt(0, version));
    versions.push_back(version);
  });
  EXPECT_EQ(versions, (std::vector<std::uint8_t>{1, 2}));
}

TEST(FoundFrame, ReadsAtFixedOffsetsButNeverPastTheDatagram) {
  // An IP frame with length 0 at the end: its four fixed bytes would pass the end.
  const Bytes bytes = Hex("A1 05 00 FF 01 02");
  const auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
  std::copy(bytes.begin(), bytes.end(), exact.get());
  const FoundFrame frame{ByteView(exact.get(), bytes.size()), 0, 0x05, 0};

  std::uint8_t byte = 0;
  ASSERT_TRUE(frame.byteAt(0, byte));
  EXPECT_EQ(byte, 0xFF);  // the end mark, read as the first field byte
  ASSERT_TRUE(frame.byteAt(2, byte));
  EXPECT_EQ(byte, 0x02);
  EXPECT_FALSE(frame.byteAt(3, byte));
  EXPECT_FALSE(frame.byteAt(static_cast<std::size_t>(-1), byte));

  std::array<std::uint8_t, 3> three{};
  ASSERT_TRUE(frame.bytesAt(0, three));
  EXPECT_EQ(three, (std::array<std::uint8_t, 3>{0xFF, 0x01, 0x02}));
  std::array<std::uint8_t, 4> four{9, 9, 9, 9};
  EXPECT_FALSE(frame.bytesAt(0, four));
  EXPECT_EQ(four, (std::array<std::uint8_t, 4>{9, 9, 9, 9}));  // nothing written
  EXPECT_FALSE(frame.bytesAt(static_cast<std::size_t>(-2), three));
}

TEST(Requests, AreTheDocumentedBytes) {
  EXPECT_EQ(SearchRequest(), Hex("A1 15 02 00 00 FF"));
  EXPECT_EQ(ReadRequestByIp(), Hex("A1 14 02 00 00 FF"));
  EXPECT_EQ(ReadRequestByMac({0x00, 0x0A, 0x35, 0x01, 0x02, 0x03}),
            Hex("A1 44 06 00 0A 35 01 02 03 FF"));
  EXPECT_EQ(BuildFrame(0x20, {}), Hex("A1 20 00 FF"));
  EXPECT_THROW(BuildFrame(0x16, Bytes(256, 0x41)), std::length_error);
}

}  // namespace
}  // namespace ledcard::protocol
