// The panel's settings written to several cards, card after card, over in-process cards: each
// card read, written with its own card IP, confirmed; a card that ignores the write, one that
// does not answer, the operator's stop, and a request that cannot go out.
#include "link/multi_card_write.h"
#include "conversation_support.h"
#include "protocol/card_side.h"
#include "protocol/classify.h"
#include "protocol/frames.h"
#include "protocol/write_request.h"

namespace ledcard::link::testing {
namespace {

using Step = MultiCardWrite::Step;
using protocol::ParameterSet;

class MultiCardWriteTest : public ConversationTest {
 protected:
  MultiCardWriteTest() : run_(conversation_) {
    QObject::connect(&run_, &MultiCardWrite::finished, [this] { ++finished_; });
    QObject::connect(&run_, &MultiCardWrite::cardChanged, [this](int index) {
      changes_.emplace_back(index, run_.results()[static_cast<std::size_t>(index)].step);
    });
  }

  // The settings of the panel after card B was read and edited: a new port, a new width.
  ParameterSet Settings() {
    SearchBoth();
    Open(kIpB, kMacB);
    return Edited([](ParameterSet& v) {
      v.ServerPort = 6123;
      v.PixelWidth = 96;
    });
  }
  // The card in hand answers its read, then its confirmation runs until the card is settled.
  void RunCard() {
    const int card = run_.current();
    cards_.Deliver();
    if (run_.current() != card) return;
    conversation_.tDelay()->stop();
    conversation_.tDelayTimer();
    conversation_.tMody()->stop();
    for (int tick = 0; tick < 3 && run_.current() == card; ++tick) {
      cards_.Deliver();
      if (run_.current() != card) return;
      conversation_.tModyTimer();
    }
  }
  std::vector<Step> Steps() const {
    std::vector<Step> steps;
    for (const MultiCardWrite::CardResult& result : run_.results()) steps.push_back(result.step);
    return steps;
  }

  MultiCardWrite run_;
  int finished_ = 0;
  std::vector<std::pair<int, Step>> changes_;
};

const std::vector<MultiCardWrite::Card> kBoth = {{Text(kIpA), Text(kMacA)},
                                                 {Text(kIpB), Text(kMacB)}};

TEST_F(MultiCardWriteTest, EachCardIsReadWrittenWithItsOwnAddressAndConfirmedInTurn) {
  const ParameterSet settings = Settings();
  const std::size_t before = cards_.sent().size();
  run_.Start(kBoth, settings);
  EXPECT_TRUE(run_.running());
  EXPECT_EQ(run_.current(), 0);
  // Card A first, by MAC as its search reply said; nothing goes to card B yet.
  ASSERT_EQ(cards_.sent().size(), before + 1);
  EXPECT_EQ(LastSent().datagram, protocol::ReadRequestByMac(kMacA));
  RunCard();
  ASSERT_EQ(run_.current(), 1);
  EXPECT_EQ(LastSent().datagram, protocol::ReadRequestByIp())
      << "card B's read follows A's verdict";
  RunCard();

  EXPECT_FALSE(run_.running());
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(Steps(), (std::vector{Step::Confirmed, Step::Confirmed}));
  EXPECT_EQ(changes_, (std::vector<std::pair<int, Step>>{{0, Step::Reading},
                                                         {0, Step::Writing},
                                                         {0, Step::Confirmed},
                                                         {1, Step::Reading},
                                                         {1, Step::Writing},
                                                         {1, Step::Confirmed}}));
  // Every card took the settings and kept its own address and identity.
  const Ipv4 addresses[] = {kIpA, kIpB};
  const MacBytes macs[] = {kMacA, kMacB};
  for (std::size_t card = 0; card < 2; ++card) {
    const ParameterSet& held = cards_.cards()[card].Values;
    EXPECT_EQ(held.CardIP, addresses[card]) << card;
    EXPECT_EQ(held.CardMac, macs[card]) << card;
    EXPECT_EQ(held.ServerPort, 6123) << card;
    EXPECT_EQ(held.PixelWidth, 96) << card;
  }
  // One request in flight at a time: each write follows its card's read, each read the
  // previous card's last confirming read.
  std::vector<protocol::CardRequestKind> kinds;
  for (std::size_t i = before; i < cards_.sent().size(); ++i) {
    kinds.push_back(protocol::ClassifyCardRequest(cards_.sent()[i].datagram).kind);
  }
  using Kind = protocol::CardRequestKind;
  EXPECT_EQ(kinds, (std::vector{Kind::ReadByMac, Kind::Write, Kind::ReadByMac, Kind::ReadByIp,
                                Kind::Write, Kind::ReadByIp}));
  const MultiCardWrite::Summary summary = run_.summary();
  EXPECT_EQ(summary.cards, 2);
  EXPECT_EQ(summary.handled, 2);
  EXPECT_EQ(summary.confirmed, 2);
  EXPECT_FALSE(summary.stopped);
}

TEST_F(MultiCardWriteTest, ACardThatIgnoresTheWriteIsToldWithTheFieldsThatDiffer) {
  const ParameterSet settings = Settings();
  const ParameterSet heldByB = cards_.cards()[1].Values;
  QObject::connect(&conversation_, &CardConversation::writeSent, [&] {
    // Card B takes the write and keeps what it held.
    if (run_.current() == 1) cards_.cards()[1].Values = heldByB;
  });
  run_.Start(kBoth, settings);
  RunCard();
  RunCard();
  EXPECT_EQ(Steps(), (std::vector{Step::Confirmed, Step::Differs}));
  std::vector<std::string> fields;
  for (const protocol::FieldDifference& d : run_.results()[1].differences)
    fields.push_back(d.field);
  EXPECT_NE(std::ranges::find(fields, "ServerPort"), fields.end());
  EXPECT_EQ(run_.summary().differ, 1);
}

TEST_F(MultiCardWriteTest, ACardThatDoesNotAnswerItsReadIsLeftAndTheNextOneWritten) {
  const ParameterSet settings = Settings();
  cards_.SetReachable([](const Ipv4& to) { return to != kIpB; });
  run_.Start({{Text(kIpB), Text(kMacB)}, {Text(kIpA), Text(kMacA)}}, settings);
  EXPECT_EQ(cards_.Deliver(), 0);
  EXPECT_TRUE(conversation_.tAnswer()->isActive());
  conversation_.tAnswerTimer();
  ASSERT_EQ(run_.current(), 1);
  RunCard();
  EXPECT_EQ(Steps(), (std::vector{Step::NoAnswer, Step::Confirmed}));
  EXPECT_NE(cards_.cards()[1].Values.ServerPort, 6123) << "card B was never written";
  EXPECT_EQ(run_.summary().noAnswer, 1);
}

TEST_F(MultiCardWriteTest, StopEndsTheRunOnceTheCardInHandIsDone) {
  const ParameterSet settings = Settings();
  run_.Start(kBoth, settings);
  cards_.Deliver();
  run_.Stop();
  EXPECT_TRUE(run_.running()) << "the card in hand is written and confirmed first";
  RunCard();
  EXPECT_FALSE(run_.running());
  EXPECT_EQ(Steps(), (std::vector{Step::Confirmed, Step::Waiting}));
  EXPECT_NE(cards_.cards()[1].Values.ServerPort, 6123);
  const MultiCardWrite::Summary summary = run_.summary();
  EXPECT_TRUE(summary.stopped);
  EXPECT_EQ(summary.handled, 1);
}

TEST_F(MultiCardWriteTest, ARequestThatCannotGoOutEndsTheRun) {
  const ParameterSet settings = Settings();
  cards_.FailSends("network is unreachable");
  run_.Start(kBoth, settings);
  EXPECT_FALSE(run_.running());
  EXPECT_EQ(finished_, 1);
  EXPECT_EQ(Steps(), (std::vector{Step::NotWritten, Step::Waiting}));
  EXPECT_FALSE(run_.results()[0].refusal.empty());
}

TEST_F(MultiCardWriteTest, ACardWhoseReplyNamesNoAddressIsNotWritten) {
  const ParameterSet settings = Settings();
  run_.Start(kBoth, settings);
  cards_.Lose();
  // Card A's answer without its card-IP frame.
  ParameterSet held = cards_.cards()[0].Values;
  Bytes reply = protocol::EncodeParameterReply(held);
  const Bytes ipFrame = {0xA1, 0x05, 0x04, kIpA[0], kIpA[1], kIpA[2], kIpA[3], 0xFF};
  const auto at = std::search(reply.begin(), reply.end(), ipFrame.begin(), ipFrame.end());
  ASSERT_NE(at, reply.end());
  reply.erase(at, at + static_cast<std::ptrdiff_t>(ipFrame.size()));
  // Still long enough to be taken for a parameter reply.
  while (reply.size() <= protocol::kDiscoveryReplyMaxLength) reply.push_back(0x00);
  cards_.Inject(reply, kIpA);
  const int writesBefore = static_cast<int>(cards_.counters().writesStored);
  cards_.Deliver();
  EXPECT_EQ(run_.results()[0].step, Step::NotWritten);
  EXPECT_EQ(cards_.counters().writesStored, writesBefore);
  EXPECT_EQ(run_.current(), 1) << "the run goes on with the next card";
}

}  // namespace
}  // namespace ledcard::link::testing
