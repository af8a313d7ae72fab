// The conversation's search rounds and reads over in-process cards: where each request goes,
// which replies become rows, and which parameter replies are the selected card's.
#include "conversation_support.h"
#include "protocol/frames.h"

namespace ledcard::link::testing {
namespace {

using protocol::Destination;

TEST_F(ConversationTest, SearchListsEachCardOnceAcrossRoundsAndStopsAtSearchTimes) {
  conversation_.BeginSearch(3);
  EXPECT_TRUE(conversation_.tSendSpan()->isActive());
  EXPECT_EQ(conversation_.tSendSpan()->interval(), 1200);
  for (int round = 0; round < 2; ++round) {
    conversation_.tSendSpanTimer();
    EXPECT_EQ(cards_.Deliver(), 2);
  }
  ASSERT_EQ(reports_.found.size(), 2u);
  // The count as it grew, repeats of the second round left out.
  EXPECT_EQ(reports_.progress, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(reports_.found[0].Number, 1u);
  EXPECT_EQ(reports_.found[1].Number, 2u);
  EXPECT_EQ(conversation_.DeviceList().rows().size(), 2u);
  EXPECT_EQ(conversation_.state().SearchRound, 3);
  EXPECT_EQ(LastSent().destination, (Destination{"255.255.255.255", true, 8800}));
  EXPECT_EQ(LastSent().datagram, protocol::SearchRequest());

  // The last request the count allows stops the rounds and starts the count again; the
  // search still lists what comes until it ends.
  conversation_.tSendSpanTimer();
  EXPECT_EQ(conversation_.state().SearchRound, 1);
  EXPECT_FALSE(conversation_.tSendSpan()->isActive());
  cards_.Deliver();
  EXPECT_EQ(reports_.found.size(), 2u);

  // After the end, a late answer adds nothing.
  EXPECT_TRUE(reports_.ended.empty());
  conversation_.EndSearch();
  conversation_.EndSearch();
  EXPECT_EQ(reports_.ended, std::vector{2}) << "one end per search";
  cards_.Inject(protocol::EncodeDiscoveryReply("LATE", {2, 0, 0, 0, 0, 9}, {10, 77, 0, 9},
                                               {255, 255, 255, 0}, 54),
                {10, 77, 0, 9});
  cards_.Deliver();
  EXPECT_EQ(reports_.found.size(), 2u);
}

TEST_F(ConversationTest, SearchByAddressGoesToTheTargetWithoutBroadcast) {
  conversation_.setTargetIp(Text(kIpB));
  conversation_.BeginSearch(60);
  conversation_.tSendSpanTimer();
  EXPECT_EQ(LastSent().destination, (Destination{"10.77.0.3", false, 8800}));
}

TEST_F(ConversationTest, FailedSearchRequestStopsTheRoundsAndSaysSo) {
  conversation_.BeginSearch(60);
  cards_.FailSends("no route");
  conversation_.tSendSpanTimer();
  EXPECT_FALSE(conversation_.tSendSpan()->isActive());
  EXPECT_EQ(reports_.failedSends, std::vector{CardConversation::Request::Search});
  conversation_.EndSearch();
  EXPECT_EQ(reports_.ended, std::vector{0});
}

struct ReadCase {
  const char* name;
  Ipv4 ip;
  MacBytes mac;
  const char* target;  // the search-by-address target, or empty
  bool byMac;
  Destination destination;
};

class ConversationReads : public ConversationTest,
                          public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ConversationReads, ReadsByIpOrByMacAsTheSearchReplySaid) {
  const ReadCase& c = GetParam();
  SearchBoth();
  conversation_.setTargetIp(QString::fromLatin1(c.target));
  Open(c.ip, c.mac);
  EXPECT_EQ(conversation_.state().UseMacAddressing, c.byMac);
  EXPECT_EQ(conversation_.state().SelectedDeviceMAC, c.mac);
  const auto& read = cards_.sent().back();
  EXPECT_EQ(read.destination, c.destination);
  EXPECT_EQ(read.datagram,
            c.byMac ? protocol::ReadRequestByMac(c.mac) : protocol::ReadRequestByIp());
  ASSERT_EQ(reports_.shown.size(), 1u);
  EXPECT_EQ(reports_.shown[0].CardMac, c.mac);
  EXPECT_FALSE(conversation_.tAnswer()->isActive());
  EXPECT_EQ(reports_.readsSent, std::vector{Text(c.ip)});
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ConversationReads,
    ::testing::Values(
        ReadCase{"Version54ByMacBroadcast", kIpA, kMacA, "", true, {"255.255.255.255", true, 8800}},
        ReadCase{"Version53ByIp", kIpB, kMacB, "", false, {"10.77.0.3", false, 8800}},
        ReadCase{"ByMacAtTheTarget", kIpA, kMacA, "10.77.0.2", true, {"10.77.0.2", false, 8800}},
        ReadCase{"ByIpAtTheTarget", kIpB, kMacB, "10.77.0.3", false, {"10.77.0.3", false, 8800}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ConversationTest, AMacMissingFromTheListIsReadByIp) {
  SearchBoth();
  Open(kIpB, {0x02, 0x4C, 0x43, 0x00, 0x00, 0x77});
  EXPECT_FALSE(conversation_.state().UseMacAddressing);
  EXPECT_EQ(cards_.sent().back().datagram, protocol::ReadRequestByIp());
}

TEST_F(ConversationTest, RepliesThatDoNotNameTheSelectedCardAreNotShown) {
  SearchBoth();
  Open(kIpB, kMacB);
  ASSERT_EQ(reports_.shown.size(), 1u);
  const std::size_t ignoredBefore = reports_.ignored.size();

  protocol::ParameterSet other = cards_.cards()[0].Values;  // card A's block
  cards_.Inject(protocol::EncodeParameterReply(other), kIpA);
  // Card B's MAC, but at another card's address (a forger's copy, or a stale answer).
  protocol::ParameterSet forged = cards_.cards()[1].Values;
  forged.CardIP = {10, 77, 0, 99};
  cards_.Inject(protocol::EncodeParameterReply(forged), {10, 77, 0, 99});
  // 171 zero bytes: long enough for a parameter reply, but no frame in it.
  cards_.Inject(Bytes(171, 0x00), kIpB);
  cards_.Deliver();

  EXPECT_EQ(reports_.shown.size(), 1u);
  EXPECT_EQ(reports_.ignored.size(), ignoredBefore + 3);
}

TEST_F(ConversationTest, ASingleClickMovesTheReadByIpToTheClickedCard) {
  SearchBoth();
  Open(kIpB, kMacB);
  conversation_.RowClicked(QStringLiteral("10.77.0.2"), Text(kMacA));
  conversation_.QueryParameters();
  EXPECT_EQ(cards_.sent().back().destination, (Destination{"10.77.0.2", false, 8800}));
  // Under IP addressing the MAC named by a write stays the one read before.
  EXPECT_EQ(conversation_.state().SelectedDeviceMAC, kMacB);
  cards_.Deliver();
  ASSERT_EQ(reports_.shown.size(), 2u);
  EXPECT_EQ(reports_.shown.back().CardMac, kMacA);
}

TEST_F(ConversationTest, AnUnansweredReadIsReported) {
  SearchBoth();
  cards_.SetSilent(true);
  Open(kIpB, kMacB);
  EXPECT_EQ(reports_.readsSent, std::vector{QStringLiteral("10.77.0.3")});
  EXPECT_TRUE(conversation_.tAnswer()->isActive());
  conversation_.tAnswerTimer();
  EXPECT_EQ(reports_.unanswered, std::vector{QStringLiteral("10.77.0.3")});
}

}  // namespace
}  // namespace ledcard::link::testing
