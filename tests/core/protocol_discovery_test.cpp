#include <gtest/gtest.h>

#include "core/protocol_fixtures.h"
#include "protocol/discovery.h"

namespace ledcard::protocol {
namespace {

using testing::Ascii;
using testing::Hex;
using testing::Join;

Bytes ModelFrame(std::string_view model) {
  return Join(
      {Hex("A1 02"), Bytes{static_cast<std::uint8_t>(model.size())}, Ascii(model), Hex("FF")});
}

// A card's reply: model, MAC 00:0A:35:01:02:<last>, IP 192.168.1.<host>, mask, version 54.
Bytes DiscoveryReply(std::string_view model, std::uint8_t last, std::uint8_t host) {
  return Join({ModelFrame(model), Hex("A1 04 06 00 0A 35 01 02"), Bytes{last, 0xFF},
               Hex("A1 05 04 C0 A8 01"), Bytes{host, 0xFF}, Hex("A1 06 04 FF FF FF 00 FF"),
               Hex("A1 20 01 36 FF")});
}

TEST(DecodeDiscoveryFields, ReadsEveryFrameInAnyOrder) {
  const DiscoveryFields expected{"LC-200", "00:0A:35:01:02:03", "192.168.1.100", "255.255.255.0",
                                 54};
  EXPECT_EQ(DecodeDiscoveryFields(DiscoveryReply("LC-200", 0x03, 100)), expected);
  const Bytes reordered =
      Join({Hex("A1 20 01 36 FF"), Hex("A1 06 04 FF FF FF 00 FF"), Hex("A1 05 04 C0 A8 01 64 FF"),
            Hex("A1 04 06 00 0A 35 01 02 03 FF"), ModelFrame("LC-200")});
  EXPECT_EQ(DecodeDiscoveryFields(reordered), expected);
}

TEST(DecodeDiscoveryFields, ModelRules) {
  struct Case {
    Bytes payload;
    std::string model;
  };
  const Case cases[] = {
      {Ascii("  LC-200\t\r\n"), "LC-200"},    // blanks and control characters trimmed
      {Ascii("\x01 LC 200 \x1F"), "LC 200"},  // inner blank kept
      {Hex("4C 43 00 32 30 30"), "LC"},       // a zero byte ends the text
      {Ascii("LC-QMT-2"), ""},                // "QMT" anywhere hides the model
      {Ascii("qmt"), "qmt"},                  // case-sensitive
      {Hex("00 51 4D 54"), ""},               // "QMT" after the zero byte is not seen
      {Hex("BF D8 D6 C6 BF A8"), "控制卡"},   // the cards' code page is 936 (GBK)
      {Hex("4C C9"), "L\xEF\xBF\xBD"},        // a lead byte without its second: U+FFFD
      {Bytes{}, ""},
  };
  for (const Case& c : cases) {
    const Bytes datagram = Join(
        {Hex("A1 02"), Bytes{static_cast<std::uint8_t>(c.payload.size())}, c.payload, Hex("FF")});
    EXPECT_EQ(DecodeDiscoveryFields(datagram).Model, c.model) << c.model;
  }
}

TEST(DecodeDiscoveryFields, LaterFrameOfACodeReplacesTheEarlier) {
  const Bytes datagram = Hex("A1 05 04 0A 00 00 01 FF  A1 05 04 0A 00 00 02 FF");
  EXPECT_EQ(DecodeDiscoveryFields(datagram).IpText, "10.0.0.2");
}

TEST(DecodeDiscoveryFields, ShortFieldsReadAtFixedWidthInsideTheDatagram) {
  // A MAC frame of length 2 is read over its end mark and the next frame's first bytes.
  const Bytes inside = Hex("A1 04 02 11 22 FF A1 20 01 07 FF");
  const DiscoveryFields fields = DecodeDiscoveryFields(inside);
  // The length moves the scan but does not bound the field: six bytes are read from offset 3, that
  // is 11 22, the end mark FF, then A1 20 01.
  EXPECT_EQ(fields.MacText, "11:22:FF:A1:20:01");
  EXPECT_EQ(fields.Version, 7);  // the scan resumes after the short frame's end mark
}

TEST(DecodeDiscoveryFields, FieldsThatWouldPassTheDatagramEndStayAbsent) {
  EXPECT_EQ(DecodeDiscoveryFields(Hex("A1 04 02 11 22 FF 33")).MacText, "");
  EXPECT_EQ(DecodeDiscoveryFields(Hex("A1 05 00 FF")).IpText, "");
  EXPECT_EQ(DecodeDiscoveryFields(Hex("A1 06 01 01 FF 02")).MaskText, "");
  // An earlier readable frame is not undone by a later one that cannot be read.
  EXPECT_EQ(DecodeDiscoveryFields(Hex("A1 05 04 0A 00 00 01 FF A1 05 00 FF")).IpText, "10.0.0.1");
  // A version frame of length 0 reads its end mark.
  EXPECT_EQ(DecodeDiscoveryFields(Hex("A1 20 00 FF")).Version, 255);
}

TEST(DeviceList, NumbersRowsAndDropsRepeatsOfMacAndIp) {
  DeviceList list;
  ASSERT_TRUE(list.Accept(DiscoveryReply("LC-200", 0x03, 100)));
  EXPECT_FALSE(list.Accept(DiscoveryReply("OTHER", 0x03, 100)));  // model not compared
  // Either half of the pair is enough to make a device new; only a repeat of both is dropped.
  ASSERT_TRUE(list.Accept(DiscoveryReply("LC-200", 0x03, 101)));  // same MAC, other IP
  ASSERT_TRUE(list.Accept(DiscoveryReply("", 0x04, 100)));        // other MAC, same IP
  const std::vector<DeviceRow> expected = {
      {"1", "LC-200", "00:0A:35:01:02:03", "192.168.1.100"},
      {"2", "LC-200", "00:0A:35:01:02:03", "192.168.1.101"},
      {"3", "unknown", "00:0A:35:01:02:04", "192.168.1.100"},
  };
  EXPECT_EQ(list.rows(), expected);
  ASSERT_EQ(list.records().size(), 3u);
  // The record at index 2 belongs to row "3", as the numbers start at 1. It holds the mask and
  // version, which the row does not show.
  EXPECT_EQ(list.records()[2], (rModemInfo{"00:0A:35:01:02:04", "255.255.255.0", 54}));
}

TEST(DeviceList, ReplyWithoutFramesGivesOneUnknownRow) {
  DeviceList list;
  const auto first = list.Accept(Hex("00 01 02"));
  // A reply in which nothing can be decoded still counts as a device, with an empty MAC and IP as
  // its pair.
  ASSERT_TRUE(first);
  EXPECT_EQ(first->row(), (DeviceRow{"1", "unknown", "", ""}));
  EXPECT_EQ(first->MaskText(), "");
  EXPECT_EQ(first->VersionByte, 0);
  EXPECT_EQ(list.record(0), (rModemInfo{"", "", 0}));
  EXPECT_FALSE(list.Accept({}));  // repeats the empty pair
  EXPECT_EQ(list.rows().size(), 1u);
}

TEST(DeviceList, QmtModelIsListedAsUnknown) {
  DeviceList list;
  const auto device = list.Accept(DiscoveryReply("QMT-5", 0x03, 100));
  ASSERT_TRUE(device);
  EXPECT_EQ(device->Model, "unknown");
}

TEST(DeviceList, NewDeviceSaysWhatItsRowAndRecordSay) {
  // Models that repeat, change, hide and are absent: a row shares the text of the row before
  // only when the card's bytes are the same, and two ways to "unknown" give one text.
  const Bytes gbk = Hex("BF D8 D6 C6 BF A8");
  const auto withModel = [](const Bytes& payload, std::uint8_t last) {
    return Join({Hex("A1 02"), Bytes{static_cast<std::uint8_t>(payload.size())}, payload,
                 Hex("FF A1 04 06 00 0A 35 01 02"), Bytes{last, 0xFF},
                 Hex("A1 06 04 FF 00 00 00 FF")});
  };
  const Bytes replies[] = {withModel(Ascii("LC-200"), 1),
                           withModel(Ascii("LC-200"), 2),
                           withModel(Ascii("QMT-5"), 3),
                           Hex("A1 04 06 00 0A 35 01 02 04 FF"),
                           withModel(gbk, 5),
                           withModel(gbk, 6),
                           withModel(Ascii("LC-2"), 7),
                           withModel(Ascii("LC-200"), 8)};
  const std::string models[] = {"LC-200", "LC-200", "unknown", "unknown",
                                "控制卡", "控制卡", "LC-2",    "LC-200"};
  DeviceList list;
  for (std::size_t i = 0; i < std::size(replies); ++i) {
    const std::optional<NewDevice> device = list.Accept(replies[i]);
    ASSERT_TRUE(device) << i;
    EXPECT_EQ(device->Model, models[i]) << i;
    EXPECT_EQ(device->row(), list.row(i)) << i;
    EXPECT_EQ(device->MaskText(), list.record(i).MaskText) << i;
  }
  EXPECT_EQ(list.row(4), (DeviceRow{"5", "控制卡", "00:0A:35:01:02:05", ""}));
  EXPECT_EQ(list.record(4), (rModemInfo{"00:0A:35:01:02:05", "255.0.0.0", 0}));
}

TEST(DeviceList, ClearStartsANewSearch) {
  DeviceList list;
  ASSERT_TRUE(list.Accept(DiscoveryReply("A", 0x03, 100)));
  list.Clear();
  EXPECT_TRUE(list.rows().empty());
  EXPECT_TRUE(list.records().empty());
  // The same reply is accepted again with number 1, so Clear has to empty the set of seen pairs as
  // well as the rows.
  const auto again = list.Accept(DiscoveryReply("A", 0x03, 100));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Number, 1u);
}

TEST(DeviceList, FindByMacTakesTheFirstRecord) {
  DeviceList list;
  ASSERT_TRUE(list.Accept(DiscoveryReply("A", 0x03, 100)));
  // Same MAC, but IP .101 and version 35 hex, which is 53. Finding 54 below proves that the first
  // record was taken.
  ASSERT_TRUE(list.Accept(Join({Hex("A1 04 06 00 0A 35 01 02 03 FF"),
                                Hex("A1 05 04 C0 A8 01 65 FF"), Hex("A1 20 01 35 FF")})));
  const std::optional<rModemInfo> found = list.FindByMac("00:0A:35:01:02:03");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->VersionByte, 54);
  EXPECT_FALSE(list.FindByMac("00:0a:35:01:02:03"));  // exact text only
}

TEST(DeviceList, AbsentMacAndIpAreAPairOfTheirOwnNotZeroBytes) {
  DeviceList list;
  const Bytes zeroMac = Hex("A1 04 06 00 00 00 00 00 00 FF");
  const Bytes zeroIp = Hex("A1 05 04 00 00 00 00 FF");
  ASSERT_TRUE(list.Accept({}));       // neither text
  ASSERT_TRUE(list.Accept(zeroMac));  // "00:00:00:00:00:00", no IP
  ASSERT_TRUE(list.Accept(zeroIp));   // no MAC, "0.0.0.0"
  ASSERT_TRUE(list.Accept(Join({zeroMac, zeroIp})));
  for (const Bytes& again : {Bytes{}, zeroMac, zeroIp, Join({zeroIp, zeroMac})}) {
    EXPECT_FALSE(list.Accept(again));
  }
  const std::vector<DeviceRow> expected = {
      {"1", "unknown", "", ""},
      {"2", "unknown", "00:00:00:00:00:00", ""},
      {"3", "unknown", "", "0.0.0.0"},
      {"4", "unknown", "00:00:00:00:00:00", "0.0.0.0"},
  };
  EXPECT_EQ(list.rows(), expected);
}

TEST(DeviceList, ThousandsOfCardsAreEachListedOnceInOrder) {
  // Enough cards to grow the repeat test's table many times over.
  DeviceList list;
  constexpr int kCards = 5000;
  for (int round = 0; round < 2; ++round) {
    for (int card = 0; card < kCards; ++card) {
      const auto high = static_cast<std::uint8_t>(card >> 8);
      const auto low = static_cast<std::uint8_t>(card & 0xFF);
      const Bytes reply =
          Join({ModelFrame(card % 2 ? "LC-200" : "LC-300"), Hex("A1 04 06 02 4C 43 00"),
                Bytes{high, low, 0xFF}, Hex("A1 05 04 0A 00"), Bytes{high, low, 0xFF}});
      EXPECT_EQ(list.Accept(reply).has_value(), round == 0) << card;
    }
  }
  ASSERT_EQ(list.size(), static_cast<std::size_t>(kCards));
  EXPECT_EQ(list.row(4999), (DeviceRow{"5000", "LC-200", "02:4C:43:00:13:87", "10.0.19.135"}));
  EXPECT_EQ(list.row(0).Model, "LC-300");
  EXPECT_EQ(list.records()[4999].MacText, "02:4C:43:00:13:87");
}

TEST(DecodeDiscoveryReply, IsPureAndNumbersAfterTheRowsSoFar) {
  SeenDevices seen;
  const Bytes reply = DiscoveryReply("A", 0x03, 100);
  const auto device = DecodeDiscoveryReply(reply, seen, 41);
  ASSERT_TRUE(device);
  EXPECT_EQ(device->row().Number, "42");
  EXPECT_EQ(seen.size(), 0u);
  EXPECT_EQ(device->Key,
            (DeviceKey{{0x00, 0x0A, 0x35, 0x01, 0x02, 0x03}, {192, 168, 1, 100}, true, true}));
  ASSERT_TRUE(seen.Insert(device->Key));
  EXPECT_FALSE(DecodeDiscoveryReply(reply, seen, 42));
}

TEST(MacAddressing, StartsAtVersion54) {
  // The limit is inclusive: 54 itself already uses the MAC.
  EXPECT_FALSE(UsesMacAddressing(53));
  EXPECT_TRUE(UsesMacAddressing(54));
}

}  // namespace
}  // namespace ledcard::protocol
