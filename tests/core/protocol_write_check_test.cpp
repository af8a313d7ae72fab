#include <gtest/gtest.h>

#include <functional>

#include "core/protocol_fixtures.h"
#include "protocol/card_side.h"
#include "protocol/write_check.h"
#include "protocol/write_request.h"

namespace ledcard::protocol {
namespace {

using namespace testing;

// The card's block as the complete reply gives it: what an operator edits before a write.
ParameterSet CardBlock() {
  ParameterSet values;
  ApplyReply(values, DecodeParameterReply(CompleteReply()));
  return values;
}

// What a card that stored the write answers.
ParameterReply ReplyOfACardThatTookIt(const ParameterSet& written) {
  const Result<Bytes> request = BuildWriteRequest(written, false, {});
  // ASSERT_TRUE can't be used here, since it returns without a value and this function has to
  // return a reply.
  EXPECT_TRUE(request) << request.error().message;
  const std::optional<DecodedWrite> decoded = DecodeWriteRequest(request.value());
  EXPECT_TRUE(decoded);
  // The card starts from its old values and the write is laid over them, so whatever the write did
  // not carry keeps its former value in the reply.
  ParameterSet card = CardBlock();
  ApplyWrite(card, *decoded);
  return DecodeParameterReply(EncodeParameterReply(card));
}

// Decoded once and shared by the tests as a constant, so no test can change it for another.
const ParameterReply kCardUnchanged = DecodeParameterReply(CompleteReply());

struct EditCase {
  const char* field;
  std::function<void(ParameterSet&)> edit;
  // Both values are given as text, the way FieldDifference holds them; for list choices this is
  // the position, not the card's byte.
  const char* written;
  const char* reported;  // what the unchanged card still reports
};

void PrintTo(const EditCase& c, std::ostream* out) { *out << c.field; }

class EditTheCardIgnored : public ::testing::TestWithParam<EditCase> {};

TEST_P(EditTheCardIgnored, IsTheOneDifferenceAndATakenWriteHasNone) {
  const EditCase& c = GetParam();
  // The edit is made on a fresh block, so the named field is the only one that can differ from the
  // unchanged card.
  ParameterSet written = CardBlock();
  c.edit(written);
  // The final false says that the card did report a value, just another one. The second argument
  // of WriteDifferences tells whether the write carried the domain.
  EXPECT_EQ(WriteDifferences(written, written.ServerByDomain, kCardUnchanged),
            (std::vector<FieldDifference>{{c.field, c.written, c.reported, false}}));
  // The same edit, taken by the card, must leave nothing to report. This also fails if the
  // encoding and decoding of the field do not match.
  EXPECT_TRUE(
      WriteDifferences(written, written.ServerByDomain, ReplyOfACardThatTookIt(written)).empty());
}

// A new case needs a value that differs from the card's, and an edit that affects no other field,
// as exactly one difference is expected. The field name becomes the test name and must be unique.
INSTANTIATE_TEST_SUITE_P(
    EveryCarriedField, EditTheCardIgnored,
    ::testing::Values(
        EditCase{"PixelWidth", [](ParameterSet& v) { v.PixelWidth = 128; }, "128", "320"},
        EditCase{"PixelHeight", [](ParameterSet& v) { v.PixelHeight = 64; }, "64", "160"},
        EditCase{"PixelColor", [](ParameterSet& v) { v.PixelColor = 0; }, "0", "1"},
        EditCase{"ScanModeIndex", [](ParameterSet& v) { v.ScanModeIndex = 94; }, "94", "1"},
        EditCase{"DayBrightness", [](ParameterSet& v) { v.DayBrightness = 7; }, "7", "3"},
        EditCase{"NightBrightness", [](ParameterSet& v) { v.NightBrightness = 0; }, "0", "5"},
        EditCase{"OESignal", [](ParameterSet& v) { v.OESignal = 0; }, "0", "1"},
        EditCase{"DataBit", [](ParameterSet& v) { v.DataBit = 0; }, "0", "1"},
        EditCase{"DisplayContent", [](ParameterSet& v) { v.DisplayContent = 0; }, "0", "1"},
        EditCase{"ClockFrequency", [](ParameterSet& v) { v.ClockFrequency = 0; }, "0", "2"},
        EditCase{"RowOrder", [](ParameterSet& v) { v.RowOrder = 3; }, "3", "2"},
        EditCase{"EmptyDisplay", [](ParameterSet& v) { v.EmptyDisplay = 0; }, "0", "1"},
        EditCase{"CommInterface", [](ParameterSet& v) { v.CommInterface = 2; }, "2", "1"},
        EditCase{"BaudRate", [](ParameterSet& v) { v.BaudRate = 0; }, "0", "4"},
        EditCase{"NetSpeed", [](ParameterSet& v) { v.NetSpeed = 2; }, "2", "1"},
        EditCase{"DisplayConversion", [](ParameterSet& v) { v.DisplayConversion = 0; }, "0", "2"},
        EditCase{"Rs485Address", [](ParameterSet& v) { v.Rs485Address = 98; }, "98", "4"},
        EditCase{"CardIP",
                 [](ParameterSet& v) {
                   v.CardIP = {192, 168, 1, 101};
                 },
                 "192.168.1.101", "192.168.1.100"},
        EditCase{"SubnetMask",
                 [](ParameterSet& v) {
                   v.SubnetMask = {255, 255, 0, 0};
                 },
                 "255.255.0.0", "255.255.255.0"},
        EditCase{"Gateway",
                 [](ParameterSet& v) {
                   v.Gateway = {192, 168, 1, 254};
                 },
                 "192.168.1.254", "192.168.1.1"},
        EditCase{"ServerAddress",
                 [](ParameterSet& v) {
                   v.ServerAddress = {10, 0, 0, 6};
                 },
                 "10.0.0.6", "10.0.0.5"},
        EditCase{"ServerPort", [](ParameterSet& v) { v.ServerPort = 8081; }, "8081", "8080"},
        EditCase{"IpConfigMode", [](ParameterSet& v) { v.IpConfigMode = 2; }, "2", "1"},
        EditCase{"DnsManual", [](ParameterSet& v) { v.DnsManual = true; }, "true", "false"},
        EditCase{"DnsServer",
                 [](ParameterSet& v) {
                   v.DnsServer = {1, 1, 1, 1};
                 },
                 "1.1.1.1", "8.8.4.4"},
        EditCase{"ServerDomain", [](ParameterSet& v) { v.ServerDomain = "cards.example.net"; },
                 "cards.example.net", "led.example.com"}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.field); });

TEST(WriteDifferences, ConfigurationComparesAsACardReadsTheByte) {
  // Nothing read into the configuration group is written as "01", which reads back as 2.
  ParameterSet written = CardBlock();
  written.IpConfigMode = -1;
  EXPECT_TRUE(WriteDifferences(written, true, ReplyOfACardThatTookIt(written)).empty());
  EXPECT_EQ(WriteDifferences(written, true, kCardUnchanged),
            (std::vector<FieldDifference>{{"IpConfigMode", "2", "1", false}}));
}

TEST(WriteDifferences, AnAutomaticDnsWithAHandSetIpIsNotTakenForTheCardsHandSetOne) {
  // Asked: the IP set by hand, the DNS obtained automatically (no write carries this any more,
  // but the comparison must not depend on that). A card holds the configuration byte 0x0C as
  // written, and its reply reads as a hand-set DNS: the reading rule that forces it must not
  // be applied to what was asked as well.
  ParameterSet written = CardBlock();
  written.IpConfigMode = 0;
  written.DnsManual = false;
  written.ServerByDomain = false;
  const ParameterReply heldAsWritten =
      DecodeParameterReply(Join({CompleteReply(), Hex("A1 19 01 0C FF")}));
  ASSERT_TRUE(heldAsWritten.Config);
  EXPECT_FALSE(heldAsWritten.Config->DnsManualAsRead);
  EXPECT_EQ(WriteDifferences(written, false, heldAsWritten),
            (std::vector<FieldDifference>{{"DnsManual", "false", "true", false}}));
  // A card that stored a hand-set DNS (0x00) reports the same.
  const ParameterReply handSet =
      DecodeParameterReply(Join({CompleteReply(), Hex("A1 19 01 00 FF")}));
  EXPECT_EQ(WriteDifferences(written, false, handSet),
            (std::vector<FieldDifference>{{"DnsManual", "false", "true", false}}));

  // What a card holds as written compares equal.
  written.DnsManual = true;
  EXPECT_TRUE(WriteDifferences(written, false, heldAsWritten).empty());
  EXPECT_TRUE(WriteDifferences(written, false, handSet).empty());
}

TEST(WriteDifferences, DomainIsComparedOnlyWhenTheWriteCarriedIt) {
  ParameterSet written = CardBlock();
  written.ServerByDomain = false;  // no domain frame: the card keeps whatever domain it has
  written.ServerDomain = "cards.example.net";
  // The edited domain is not listed although it differs, because the second argument says that it
  // was not sent.
  EXPECT_EQ(WriteDifferences(written, false, kCardUnchanged),
            (std::vector<FieldDifference>{{"ServerByDomain", "false", "true", false}}));

  // Written as the card reported it, in its code page: compared byte for byte.
  const Bytes gbk = Join({Hex("A1 16 40 | BF D8 D6 C6 BF A8"), Zeros(58), Hex("FF")});
  written = CardBlock();
  ApplyReply(written, DecodeParameterReply(gbk));
  // The complete reply already has a domain frame; the one appended later replaces it, so the card
  // now reports the code-page bytes.
  const ParameterReply reported = DecodeParameterReply(Join({CompleteReply(), gbk}));
  EXPECT_TRUE(WriteDifferences(written, true, reported).empty());
  // The comparison works on bytes, but the difference shows readable text.
  EXPECT_EQ(WriteDifferences(written, true, kCardUnchanged),
            (std::vector<FieldDifference>{{"ServerDomain", "控制卡", "led.example.com", false}}));
}

TEST(WriteDifferences, ReplyWithoutTheDisplayFrameMissesEveryDisplayField) {
  const Bytes withoutDisplay =
      Join({MacFrame(), IpFrame(), MaskFrame(), GatewayFrame(), DomainFrame(), ServerIpFrame(),
            PortFrame(), ConfigFrame(), DnsFrame(), VersionFrame(), InternalCodeFrame()});
  // An unedited block is used, so whatever is listed comes from the missing frame and not from a
  // changed value.
  const std::vector<FieldDifference> differences =
      WriteDifferences(CardBlock(), true, DecodeParameterReply(withoutDisplay));
  std::vector<std::string> missing;
  for (const FieldDifference& d : differences) {
    EXPECT_TRUE(d.missing) << d.field;
    EXPECT_TRUE(d.reported.empty()) << d.field;
    missing.push_back(d.field);
  }
  // The list also fixes the order of the differences, which is the block's field order and not
  // that of the payload.
  EXPECT_EQ(missing,
            (std::vector<std::string>{"PixelWidth", "PixelHeight", "PixelColor", "ScanModeIndex",
                                      "DayBrightness", "NightBrightness", "OESignal", "DataBit",
                                      "DisplayContent", "ClockFrequency", "RowOrder",
                                      "EmptyDisplay", "CommInterface", "BaudRate", "NetSpeed",
                                      "DisplayConversion", "Rs485Address"}));
  // The written value is filled in even if there is nothing to compare it with.
  EXPECT_EQ(differences.front().written, "320");
}

TEST(WriteDifferences, ZeroBytesConfirmNothing) {
  // As long as a complete reply but without a start byte, so no frame is found and each compared
  // field is missing.
  const ParameterReply nothing = DecodeParameterReply(Zeros(171));
  const std::vector<FieldDifference> differences = WriteDifferences(CardBlock(), true, nothing);
  // The sum is 17 display fields, five addresses including DNS, three configuration fields, the
  // port and the domain. The MAC, the firmware version and the internal code are not compared.
  ASSERT_EQ(differences.size(), 17u + 5u + 3u + 1u + 1u);
  for (const FieldDifference& d : differences) EXPECT_TRUE(d.missing) << d.field;
  EXPECT_EQ(differences.back(), (FieldDifference{"ServerDomain", "led.example.com", "", true}));
  // Without the domain frame there is one field fewer to miss.
  EXPECT_EQ(WriteDifferences(CardBlock(), false, nothing).size(), differences.size() - 1);
}

TEST(WriteDifferences, TwoByteConfigurationCarriesOnlyTheServerChoice) {
  const ParameterReply reply =
      DecodeParameterReply(Join({CompleteReply(), Hex("A1 19 02 00 00 FF")}));
  ParameterSet written = CardBlock();
  // This agrees with the reply, so the server choice is not listed. The IP mode and DNS choice
  // count as missing, not as different, because this form doesn't carry them.
  written.ServerByDomain = false;
  EXPECT_EQ(WriteDifferences(written, false, reply),
            (std::vector<FieldDifference>{{"IpConfigMode", "1", "", true},
                                          {"DnsManual", "false", "", true}}));
}

}  // namespace
}  // namespace ledcard::protocol
