// The conversation's writes over in-process cards: the wait, the confirming reads and the
// verdict, for cards that store the write, answer late, ignore it, fall silent, or move.
#include <functional>

#include "conversation_support.h"
#include "protocol/frames.h"
#include "protocol/write_request.h"

namespace ledcard::link::testing {
namespace {

using protocol::Destination;
using protocol::ParameterSet;
using Outcome = WriteVerdict::Outcome;

// One row of the write table: how the simulated card behaves, which edit is written and what
// verdict must follow. The rows below fill the members by position, so adding or moving a member
// means changing all the rows with it.
struct WriteCase {
  const char* name;
  // Handed to the simulated cards when the fixture is built. In the rows {1, false} costs one
  // extra confirming read before the stored values show, and {0, true} leaves the card with its
  // old values.
  sim::ResponderRules rules;
  // Applied after the search and the opening read, so the card can still be found and opened
  // before it goes quiet.
  bool silent;
  std::function<void(ParameterSet&)> change;
  Outcome outcome;
  std::vector<std::string> differing;  // fields named by the verdict
  int confirmingReads;                 // reads sent before the verdict
};

class ConversationWrites : public ConversationTest,
                           public ::testing::WithParamInterface<WriteCase> {
 protected:
  // The rules have to reach the base constructor, before a test body could set them. GetParam()
  // already works here because GoogleTest sets the parameter before it constructs the fixture.
  ConversationWrites() : ConversationTest(GetParam().rules) {}
};

// Follows one write from submission to verdict. The first half checks what went out and that the
// wait has begun; RunConfirmation then plays the confirming reads, and the second half compares
// the outcome, the named fields and the number of reads with the row.
TEST_P(ConversationWrites, VerdictFollowsWhatTheCardHolds) {
  const WriteCase& c = GetParam();
  SearchBoth();
  Open(kIpB, kMacB);
  const ParameterSet values = Edited(c.change);
  cards_.SetSilent(c.silent);
  ASSERT_TRUE(conversation_.SubmitWrite(values).ok());
  // The expected datagram comes from the same builder, given the card's MAC. This proves that the
  // conversation sends the edited values to the right card, not that the byte layout itself is
  // right.
  const Result<Bytes> request = protocol::BuildWriteRequest(values, false, kMacB);
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(LastSent().datagram, request.value());
  EXPECT_EQ(LastSent().destination, (Destination{"10.77.0.3", false, 8800}));
  EXPECT_TRUE(conversation_.tDelay()->isActive());
  // A card that reaches its server by domain gets twice the wait: the StoredWithTheDomain row sets
  // the flag and expects 10000 ms, while a write without it expects 5000 ms.
  EXPECT_EQ(conversation_.tDelay()->interval(), values.ServerByDomain ? 10000 : 5000);
  // Qt's default coarse timer may be off by 5 percent, which is 250 ms on a wait of 5000 ms, so
  // both timers have to ask for precision.
  EXPECT_EQ(conversation_.tDelay()->timerType(), Qt::PreciseTimer);
  EXPECT_EQ(conversation_.tMody()->timerType(), Qt::PreciseTimer);

  RunConfirmation();
  ASSERT_EQ(reports_.verdicts.size(), 1u);
  const WriteVerdict& verdict = reports_.verdicts[0];
  EXPECT_EQ(verdict.outcome, c.outcome);
  std::vector<std::string> named;
  // Only the names are compared, but their order counts too: DisplayOnlyIgnored expects
  // PixelHeight before ScanModeIndex.
  for (const protocol::FieldDifference& d : verdict.differences) named.push_back(d.field);
  EXPECT_EQ(named, c.differing);
  EXPECT_EQ(static_cast<int>(reports_.confirmingReads.size()), c.confirmingReads);
  // An answer alone is no acknowledgement. In the Ignored row the card replies to its reads, yet
  // the flag must stay false because ServerPort still differs.
  EXPECT_EQ(conversation_.state().WriteAcknowledged, c.outcome == Outcome::Confirmed);
  // Whatever the outcome, the conversation must end idle. A repeat timer left running would send
  // more reads after the verdict.
  EXPECT_FALSE(conversation_.tMody()->isActive());
  EXPECT_FALSE(conversation_.writePending());
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ConversationWrites,
    ::testing::Values(
        WriteCase{"Stored",
                  {},
                  false,
                  [](ParameterSet& v) { v.ServerPort = 6123; },
                  Outcome::Confirmed,
                  {},
                  1},
        WriteCase{"StoredWithTheDomain",
                  {},
                  false,
                  [](ParameterSet& v) {
                    // The flag and the name are set together; the flag is also what moves the
                    // expected wait in the test body to 10000 ms.
                    v.ServerByDomain = true;
                    v.ServerDomain = "led.example.com";
                  },
                  Outcome::Confirmed,
                  {},
                  1},
        WriteCase{"AnsweredStaleOnceThenStored",
                  {1, false},
                  false,
                  [](ParameterSet& v) { v.ServerPort = 6123; },
                  Outcome::Confirmed,
                  {},
                  2},
        WriteCase{"Ignored",
                  {0, true},
                  false,
                  [](ParameterSet& v) { v.ServerPort = 6123; },
                  Outcome::NotConfirmed,
                  {"ServerPort"},
                  3},
        // The display block alone: no address of it changes, yet the card must hold it.
        WriteCase{"DisplayOnlyIgnored",
                  {0, true},
                  false,
                  [](ParameterSet& v) {
                    // Two fields change, so a comparison that stopped at the first difference
                    // would name PixelHeight alone and fail this row.
                    v.PixelHeight = 48;
                    v.ScanModeIndex = 12;
                  },
                  Outcome::NotConfirmed,
                  {"PixelHeight", "ScanModeIndex"},
                  3},
        WriteCase{"DisplayOnlyStored",
                  {},
                  false,
                  [](ParameterSet& v) { v.PixelHeight = 48; },
                  Outcome::Confirmed,
                  {},
                  1},
        WriteCase{"Silent",
                  {},
                  true,
                  [](ParameterSet& v) { v.ServerPort = 6123; },
                  Outcome::NoAnswer,
                  {},
                  3}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

// A write can change the very address it was sent to. The write itself goes to the old address,
// the confirming read to the new one, and the selection follows the card.
TEST_F(ConversationTest, ACardMovedByTheWriteIsConfirmedAtItsNewAddress) {
  SearchBoth();
  // Found by address: the write and its reads go to the typed target, until the card moves.
  conversation_.setTargetIp(Text(kIpB));
  Open(kIpB, kMacB);
  const ParameterSet values = Edited([](ParameterSet& v) { v.CardIP = {10, 77, 0, 9}; });
  ASSERT_TRUE(conversation_.SubmitWrite(values).ok());
  EXPECT_EQ(LastSent().destination.host, "10.77.0.3");
  // The card must take the write before the wait ends, since until then it still answers at
  // 10.77.0.3. The timer's slot is called directly, so the test doesn't sit through the real
  // delay.
  cards_.Deliver();
  conversation_.tDelayTimer();
  ASSERT_EQ(reports_.waitsOver.size(), 1u);
  EXPECT_EQ(reports_.waitsOver[0],
            std::make_pair(QStringLiteral("10.77.0.3"), QStringLiteral("10.77.0.9")));
  EXPECT_EQ(LastSent().destination, (Destination{"10.77.0.9", false, 8800}));
  EXPECT_EQ(conversation_.state().SelectedDeviceIP, QStringLiteral("10.77.0.9"));
  cards_.Deliver();
  ASSERT_EQ(reports_.verdicts.size(), 1u);
  EXPECT_EQ(reports_.verdicts[0].outcome, Outcome::Confirmed);
  EXPECT_EQ(reports_.verdicts[0].answeredAt, QStringLiteral("10.77.0.9"));
}

// The write keeps its own target, apart from the selection. Opening another card during the wait
// must neither redirect the confirming read nor let its reply replace the values on show.
TEST_F(ConversationTest, TheConfirmationStaysWithTheWrittenCardWhateverIsSelected) {
  SearchBoth();
  Open(kIpB, kMacB);
  const ParameterSet values = Edited([](ParameterSet& v) { v.ServerPort = 6123; });
  ASSERT_TRUE(conversation_.SubmitWrite(values).ok());
  // The operator opens card A during the wait.
  Open(kIpA, kMacA);
  ASSERT_EQ(reports_.shown.back().CardMac, kMacA);
  conversation_.tDelayTimer();
  EXPECT_EQ(LastSent().destination, (Destination{"10.77.0.3", false, 8800}));
  EXPECT_EQ(LastSent().datagram, protocol::ReadRequestByIp());
  ASSERT_EQ(reports_.waitsOver.size(), 1u);
  EXPECT_EQ(reports_.waitsOver[0].first, QStringLiteral("10.77.0.3"));
  // Counted after card A was shown and before card B's reply is delivered, so one more entry can
  // only come from that reply.
  const std::size_t shownBefore = reports_.shown.size();
  cards_.Deliver();
  // Card B's confirming reply is compared, not shown over card A's values.
  EXPECT_EQ(reports_.shown.size(), shownBefore);
  ASSERT_EQ(reports_.verdicts.size(), 1u);
  EXPECT_EQ(reports_.verdicts[0].outcome, Outcome::Confirmed);
  EXPECT_EQ(reports_.verdicts[0].card.ip, QStringLiteral("10.77.0.3"));
  EXPECT_EQ(conversation_.state().SelectedDeviceIP, QStringLiteral("10.77.0.2"));
}

// A host that is not the card answers the confirming reads with the block as written: with
// a MAC of its own, or with the card's own MAC and IP frames.
class ConversationForgedReplies : public ConversationTest,
                                  public ::testing::WithParamInterface<bool> {};

TEST_P(ConversationForgedReplies, ConfirmNothing) {
  const bool cardsOwnFrames = GetParam();
  SearchBoth();
  Open(kIpB, kMacB);
  const ParameterSet values = Edited([](ParameterSet& v) { v.ServerPort = 6123; });
  cards_.SetSilent(true);
  ASSERT_TRUE(conversation_.SubmitWrite(values).ok());
  conversation_.tDelayTimer();
  ParameterSet forged = values;
  forged.CardMac = cardsOwnFrames ? kMacB : MacBytes{0x02, 0x99, 0x00, 0x00, 0x00, 0x01};
  cards_.Inject(protocol::EncodeParameterReply(forged), {10, 77, 0, 66});
  cards_.Deliver();
  EXPECT_TRUE(reports_.verdicts.empty());
  EXPECT_EQ(reports_.shown.size(), 1u) << "nor shown in the panel";
  for (int tick = 0; tick < 3; ++tick) conversation_.tModyTimer();
  ASSERT_EQ(reports_.verdicts.size(), 1u);
  EXPECT_EQ(reports_.verdicts[0].outcome, Outcome::NoAnswer);
}

INSTANTIATE_TEST_SUITE_P(Hosts, ConversationForgedReplies, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "WithTheCardsOwnFrames"
                                                         : "WithAMacOfItsOwn");
                         });

// Values are checked before anything is sent. ScanModeIndex 95 is one past the last index, 94, so
// the call returns an error naming the field, and neither a datagram nor a wait follows.
TEST_F(ConversationTest, ARefusedBlockIsNotSent) {
  SearchBoth();
  Open(kIpB, kMacB);
  const std::size_t sentBefore = cards_.sent().size();
  ParameterSet values = Edited([](ParameterSet& v) { v.ScanModeIndex = 95; });
  const Status refused = conversation_.SubmitWrite(values);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().field, "ScanModeIndex");
  EXPECT_EQ(cards_.sent().size(), sentBefore);
  EXPECT_FALSE(conversation_.tDelay()->isActive());
}

// SubmitWrite still returns ok here: its status tells whether the values were accepted, while a
// failed send is reported through the signal. No wait may start, since no card has received
// anything to confirm.
TEST_F(ConversationTest, AFailedWriteSendStartsNoWait) {
  SearchBoth();
  Open(kIpB, kMacB);
  const ParameterSet values = Edited([](ParameterSet& v) { v.ServerPort = 6123; });
  cards_.FailSends("network unreachable");
  EXPECT_TRUE(conversation_.SubmitWrite(values).ok());
  EXPECT_EQ(reports_.failedSends, std::vector{CardConversation::Request::Write});
  EXPECT_FALSE(conversation_.tDelay()->isActive());
  EXPECT_FALSE(conversation_.writePending());
}

// A card that took a DHCP address, or left the adapter's subnet, is silent where it was; the
// conversation searches once for its MAC and confirms it where it answers.
struct MovedCase {
  const char* name;
  bool toDhcp;          // else: a card IP on another subnet
  bool reachableThere;  // unicast reads reach its new address
  Outcome outcome;
  SilenceReason silence;  // with NoAnswer
};

// Takes the default rules of the base fixture; what varies here is where the card goes and whether
// it can be reached there.
class ConversationMovedCards : public ConversationTest,
                               public ::testing::WithParamInterface<MovedCase> {};

TEST_P(ConversationMovedCards, SearchedForByMacWhenSilent) {
  const MovedCase& c = GetParam();
  conversation_.setLocalSubnet(Ipv4{10, 77, 0, 1}, Ipv4{255, 255, 255, 0});
  SearchBoth();
  Open(kIpB, kMacB);
  const Ipv4 newIp = c.toDhcp ? Ipv4{10, 77, 0, 50} : Ipv4{10, 88, 0, 5};
  // Under DHCP only the mode is written and CardIP keeps its old value, so the written block can't
  // tell the conversation where the card will be.
  const ParameterSet values = Edited([&](ParameterSet& v) {
    if (c.toDhcp) {
      v.IpConfigMode = 1;
    } else {
      v.CardIP = newIp;
    }
  });
  ASSERT_TRUE(conversation_.SubmitWrite(values).ok());
  // The card stores the write; under DHCP its address is the DHCP server's choice.
  if (c.toDhcp) cards_.cards()[1].Values.CardIP = newIp;
  const Ipv4 old = kIpB;
  // The old address goes dead and the new one follows the case. Other targets stay reachable,
  // among them the broadcast address, without which the search for the MAC would find nobody.
  cards_.SetReachable([&](const Ipv4& to) {
    if (to == old) return false;
    return to == newIp ? c.reachableThere : true;
  });
  RunConfirmation();
  // Silence at the expected address isn't a verdict yet; the search comes first.
  ASSERT_TRUE(reports_.verdicts.empty());
  EXPECT_TRUE(conversation_.tRediscover()->isActive());
  EXPECT_EQ(LastSent().datagram, protocol::SearchRequest());
  EXPECT_EQ(LastSent().destination, (Destination{"255.255.255.255", true, 8800}));
  cards_.Deliver();  // the card's discovery reply, from wherever it is now
  EXPECT_EQ(LastSent().destination.host, DottedText(newIp));
  cards_.Deliver();
  // In the reachable case the delivered read has already confirmed the card. Out of reach, that
  // read gets no answer and the rediscovery timer has to close the write.
  if (reports_.verdicts.empty()) conversation_.tRediscoverTimer();
  ASSERT_EQ(reports_.verdicts.size(), 1u);
  const WriteVerdict& verdict = reports_.verdicts[0];
  EXPECT_EQ(verdict.outcome, c.outcome);
  // True in both cases, even with NoAnswer: the discovery reply gives the card's new address
  // although a direct read may not get through to it.
  EXPECT_TRUE(verdict.foundAgain);
  EXPECT_EQ(verdict.answeredAt, Text(newIp));
  EXPECT_EQ(verdict.silence, c.silence);
  // The subnet the card may have left, for the operator's explanation.
  EXPECT_EQ(verdict.writtenCardIp, c.toDhcp ? kIpB : newIp);
  EXPECT_EQ(verdict.localAddress, (Ipv4{10, 77, 0, 1}));
  EXPECT_EQ(verdict.localMask, (Ipv4{255, 255, 255, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Cards, ConversationMovedCards,
    ::testing::Values(MovedCase{"ToDhcp", true, true, Outcome::Confirmed, SilenceReason::None},
                      MovedCase{"ToAnotherSubnetOutOfReach", false, false, Outcome::NoAnswer,
                                SilenceReason::LeftTheSubnet}),
    [](const ::testing::TestParamInfo<MovedCase>& info) { return std::string(info.param.name); });

// Here the search gets no reply either. The explanation then rests on what was written:
// IpConfigMode 1 gives SwitchedToDhcp, and foundAgain stays false.
TEST_F(ConversationTest, ASilentCardNotFoundAgainIsExplained) {
  conversation_.setLocalSubnet(Ipv4{10, 77, 0, 1}, Ipv4{255, 255, 255, 0});
  SearchBoth();
  Open(kIpB, kMacB);
  const ParameterSet values = Edited([](ParameterSet& v) { v.IpConfigMode = 1; });
  ASSERT_TRUE(conversation_.SubmitWrite(values).ok());
  cards_.SetSilent(true);
  RunConfirmation();
  ASSERT_TRUE(conversation_.tRediscover()->isActive());
  cards_.Deliver();
  conversation_.tRediscoverTimer();
  ASSERT_EQ(reports_.verdicts.size(), 1u);
  EXPECT_EQ(reports_.verdicts[0].outcome, Outcome::NoAnswer);
  EXPECT_EQ(reports_.verdicts[0].silence, SilenceReason::SwitchedToDhcp);
  EXPECT_FALSE(reports_.verdicts[0].foundAgain);
}

}  // namespace
}  // namespace ledcard::link::testing
