// Only the card speaks for the card: the panel is shown a parameter reply only when it answers
// a read of the card being edited, names that card, and comes from the address the card is
// known at. Card A (10.77.0.2) is read by MAC, card B (10.77.0.3) by IP.
#include "conversation_support.h"
#include "protocol/card_side.h"

namespace ledcard::link::testing {
namespace {

using protocol::ParameterSet;

struct SenderCase {
  const char* name;
  bool cardA;        // else card B
  bool readPending;  // a read of the card waits for its answer
  Ipv4 namedIp;      // the reply's card-IP frame
  Ipv4 sender;       // where it comes from
  bool shown;
  const char* why;  // what the log says when it is not shown
};

class ConversationSenders : public ConversationTest,
                            public ::testing::WithParamInterface<SenderCase> {};

TEST_P(ConversationSenders, OnlyTheCardsOwnAnswerIsShown) {
  const SenderCase& c = GetParam();
  SearchBoth();
  const Ipv4 ip = c.cardA ? kIpA : kIpB;
  const MacBytes mac = c.cardA ? kMacA : kMacB;
  Open(ip, mac);
  ASSERT_EQ(reports_.shown.size(), 1u) << "the card's own answer to its read";
  if (c.readPending) conversation_.Refresh();
  cards_.Lose();  // the card's own answer to the refresh does not come
  ParameterSet reply = cards_.cards()[c.cardA ? 0 : 1].Values;
  reply.CardIP = c.namedIp;
  reply.PixelWidth = 999;
  cards_.Inject(protocol::EncodeParameterReply(reply), c.sender);
  cards_.Deliver();
  EXPECT_EQ(reports_.shown.size(), c.shown ? 2u : 1u);
  if (!c.shown) {
    ASSERT_FALSE(reports_.ignored.empty());
    EXPECT_EQ(reports_.ignored.back(), QString::fromUtf8(c.why));
  }
}

constexpr Ipv4 kElsewhere = {10, 77, 0, 66};
constexpr Ipv4 kOther = {10, 77, 0, 9};

INSTANTIATE_TEST_SUITE_P(
    Replies, ConversationSenders,
    ::testing::Values(
        SenderCase{"ByIpFromItsAddress", false, true, kIpB, kIpB, true, ""},
        SenderCase{"ByMacFromItsAddress", true, true, kIpA, kIpA, true, ""},
        SenderCase{"NoReadPending", false, false, kIpB, kIpB, false,
                   "no read of the card being edited waits for an answer"},
        SenderCase{"ItsOwnFramesFromAnotherHost", false, true, kIpB, kElsewhere, false,
                   "the reply came from 10.77.0.66, not from the card's address 10.77.0.3"},
        SenderCase{"ByMacItsOwnFramesFromAnotherHost", true, true, kIpA, kElsewhere, false,
                   "the reply came from 10.77.0.66, not from the card's address 10.77.0.2"},
        SenderCase{"ItsMacWithAnotherCardIp", false, true, kOther, kOther, false,
                   "the reply names the address 10.77.0.9, not 10.77.0.3"},
        SenderCase{"ByMacItsMacWithAnotherCardIpFromThere", true, true, kOther, kOther, false,
                   "the reply came from 10.77.0.9, not from the card's address 10.77.0.2"},
        SenderCase{"ByMacFromItsAddressNamingAnother", true, true, kOther, kIpA, false,
                   "the reply came from 10.77.0.2, not from the address its card-IP frame "
                   "names (10.77.0.9)"}),
    [](const ::testing::TestParamInfo<SenderCase>& info) { return std::string(info.param.name); });

TEST_F(ConversationTest, BeforeAnyCardIsSelectedNoReplyIsShown) {
  cards_.Inject(protocol::EncodeParameterReply(cards_.cards()[1].Values), kIpB);
  cards_.Deliver();
  EXPECT_TRUE(reports_.shown.empty());
  ASSERT_EQ(reports_.ignored.size(), 1u);
}

}  // namespace
}  // namespace ledcard::link::testing
