// Many cards written at once over in-process cards: replies that arrive interleaved and in the
// reverse order find their own card, a card that ignores the write is the only one not
// confirmed, a card moved by its write is confirmed at its new address, the bound on the
// cards in flight and the pace of the requests hold, Stop lets the cards in flight finish,
// and a reply that is no card's of the run, or comes from the wrong address, judges nothing.
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "conversation_support.h"
#include "protocol/card_side.h"
#include "protocol/classify.h"
#include "protocol/frames.h"

namespace ledcard::link::testing {
namespace {

using protocol::CardRequestKind;
using protocol::ParameterSet;

constexpr Ipv4 IpOf(int card) {
  return {10, 77, static_cast<std::uint8_t>(card / 250), static_cast<std::uint8_t>(2 + card % 250)};
}
constexpr MacBytes MacOf(int card) {
  return {0x02,
          0x4C,
          0x43,
          0x01,
          static_cast<std::uint8_t>(card >> 8),
          static_cast<std::uint8_t>(card & 0xFF)};
}

class FleetTest : public ::testing::Test {
 protected:
  explicit FleetTest(int cards = 3, int firmware = 53)
      : cards_(MakeCards(cards, firmware), {}, QStringLiteral("10.77.0.1")),
        conversation_(cards_, testsupport::UnpacedTiming()) {
    conversation_.fleet().setClock(testsupport::StillClock);
    QObject::connect(&conversation_, &CardConversation::datagramIgnored,
                     [this](const QString& why) { ignored_.push_back(why); });
    QObject::connect(&conversation_.fleet(), &FleetWrite::cardFinished,
                     [this](int index) { finishedOrder_.push_back(index); });
  }
  static std::vector<sim::EmulatedCard> MakeCards(int count, int firmware) {
    std::vector<sim::EmulatedCard> cards;
    for (int i = 0; i < count; ++i)
      cards.push_back(testsupport::DefaultCard(IpOf(i), MacOf(i), firmware));
    return cards;
  }
  // Every card by IP as --ip names it, or by MAC.
  std::vector<FleetCard> Cards(int count, bool byMac = false) const {
    std::vector<FleetCard> cards;
    for (int i = 0; i < count; ++i) {
      FleetCard card;
      card.byMac = byMac;
      if (byMac) {
        card.mac = MacOf(i);
      } else {
        card.ip = Text(IpOf(i));
      }
      card.label = byMac ? Text(MacOf(i)) : Text(IpOf(i));
      cards.push_back(card);
    }
    return cards;
  }
  // Each card's own block with its own width: 100 + its index.
  static FleetWrite::CardValues OwnWidths() {
    return [](int index, const FleetCard&, const protocol::ParameterReply& reply) {
      ParameterSet values;
      protocol::ApplyReply(values, reply);
      values.PixelWidth = static_cast<std::uint16_t>(100 + index);
      return Result<FleetWrite::CardWrite>(values);
    };
  }
  // The cards answer (in the reverse order of the requests); the waits and the confirming
  // reads run out, the cards answering in between, until the run is over.
  void RunToTheEnd(bool reversed = true) {
    for (int step = 0; step < 20 && fleet().running(); ++step) {
      if (reversed) cards_.Reverse();
      if (cards_.Deliver() > 0) continue;
      if (fleet().tDelay()->isActive()) {
        conversation_.tDelayTimer();
      } else if (fleet().tMody()->isActive()) {
        conversation_.tModyTimer();
      } else if (fleet().tCardAnswer()->isActive()) {
        fleet().tCardAnswerTimer();
      } else {
        fleet().tRediscoverTimer();
      }
    }
  }
  int Sent(CardRequestKind kind) const {
    int count = 0;
    for (const auto& sent : cards_.sent()) {
      count += protocol::ClassifyCardRequest(sent.datagram).kind == kind ? 1 : 0;
    }
    return count;
  }
  FleetWrite& fleet() { return conversation_.fleet(); }
  const FleetCardState& Card(int index) { return fleet().cards()[static_cast<std::size_t>(index)]; }
  // The card takes its write and keeps what it held, as one that ignores writes does.
  void IgnoresItsWrite(int card) {
    const ParameterSet held = cards_.cards()[static_cast<std::size_t>(card)].Values;
    QObject::connect(&fleet(), &FleetWrite::cardWritten, [this, card, held](int index) {
      if (index == card) cards_.cards()[static_cast<std::size_t>(card)].Values = held;
    });
  }

  testsupport::InProcessCards cards_;
  CardConversation conversation_;
  std::vector<QString> ignored_;
  std::vector<int> finishedOrder_;
};

TEST_F(FleetTest, RepliesInTheReverseOrderFindTheirCardAndOnlyTheCardThatIgnoredIsNotConfirmed) {
  IgnoresItsWrite(1);
  conversation_.WriteCards(Cards(3), OwnWidths());
  EXPECT_EQ(Sent(CardRequestKind::ReadByIp), 3) << "every card is read at once";
  RunToTheEnd();
  ASSERT_FALSE(fleet().running());
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(Card(i).verdict) << i;
    EXPECT_EQ(Card(i).verdict->written->PixelWidth, 100 + i) << "the values made of its own reply";
    EXPECT_EQ(cards_.cards()[static_cast<std::size_t>(i)].Values.PixelWidth == 100 + i, i != 1);
  }
  EXPECT_EQ(Card(0).ending, CardEnding::Confirmed);
  EXPECT_EQ(Card(2).ending, CardEnding::Confirmed);
  ASSERT_EQ(Card(1).ending, CardEnding::NotConfirmed);
  ASSERT_EQ(Card(1).verdict->differences.size(), 1u);
  EXPECT_EQ(Card(1).verdict->differences[0],
            (protocol::FieldDifference{"PixelWidth", "101", "64", false}));
  EXPECT_EQ(Sent(CardRequestKind::Write), 3);
  // Three confirming reads for the card that ignored it, one for each of the others.
  EXPECT_EQ(Sent(CardRequestKind::ReadByIp), 3 + 1 + 3 + 1);
  const FleetSummary summary = fleet().summary();
  EXPECT_EQ(summary.confirmed, 2);
  EXPECT_EQ(summary.notConfirmed, 1);
  EXPECT_EQ(summary.done, 3);
}

TEST_F(FleetTest, ACardMovedByItsWriteIsConfirmedAtItsNewAddressAmongOthersThatStay) {
  const Ipv4 moved = {10, 77, 0, 90};
  auto values = [moved](int index, const FleetCard&, const protocol::ParameterReply& reply) {
    ParameterSet v;
    protocol::ApplyReply(v, reply);
    v.ServerPort = 6123;
    if (index == 1) v.CardIP = moved;
    return Result<FleetWrite::CardWrite>(v);
  };
  QSignalSpy waits(&fleet(), &FleetWrite::waitOver);
  conversation_.WriteCards(Cards(3), values);
  RunToTheEnd();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Card(i).ending, CardEnding::Confirmed) << i;
  EXPECT_EQ(Card(1).verdict->answeredAt, Text(moved));
  EXPECT_EQ(Card(0).verdict->answeredAt, Text(IpOf(0)));
  EXPECT_EQ(cards_.cards()[1].Values.CardIP, moved);
  ASSERT_EQ(waits.count(), 3);
  for (const QList<QVariant>& wait : waits) {
    const bool isMoved = wait.at(0).toInt() == 1;
    EXPECT_EQ(wait.at(2).toString(), isMoved ? Text(moved) : wait.at(1).toString());
  }
}

TEST_F(FleetTest, CardsByMacAreReadAndWrittenByBroadcastAndJudgedByTheirOwnFrames) {
  // Cards of firmware 54: every request by broadcast, every card sees every one.
  testsupport::InProcessCards cards(MakeCards(3, 54), {}, QStringLiteral("10.77.0.1"));
  CardConversation conversation(cards, testsupport::UnpacedTiming());
  conversation.fleet().setClock(testsupport::StillClock);
  conversation.WriteCards(Cards(3, true), OwnWidths());
  EXPECT_EQ(cards.sent().size(), 3u);
  for (const auto& sent : cards.sent()) EXPECT_TRUE(sent.destination.broadcast);
  for (int step = 0; step < 12 && conversation.fleet().running(); ++step) {
    cards.Reverse();
    if (cards.Deliver() > 0) continue;
    if (conversation.tDelay()->isActive()) {
      conversation.tDelayTimer();
    } else {
      conversation.tModyTimer();
    }
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(conversation.fleet().cards()[static_cast<std::size_t>(i)].ending,
              CardEnding::Confirmed);
    EXPECT_EQ(cards.cards()[static_cast<std::size_t>(i)].Values.PixelWidth, 100 + i);
  }
}

class FiveCards : public FleetTest {
 protected:
  FiveCards() : FleetTest(5) {}
};

class AThousandCards : public FleetTest {
 protected:
  AThousandCards() : FleetTest(1000) {}
};

TEST_F(FiveCards, TheBoundOnCardsInFlightHoldsTheSendsBack) {
  conversation_.WriteCards(Cards(5), OwnWidths(), 2);
  EXPECT_EQ(Sent(CardRequestKind::ReadByIp), 2);
  EXPECT_EQ(fleet().summary().inFlight, 2);
  // The first card's verdict lets the third begin.
  cards_.Deliver();
  conversation_.tDelayTimer();
  EXPECT_EQ(Sent(CardRequestKind::ReadByIp), 2 + 2) << "the two confirming reads";
  cards_.Deliver();
  EXPECT_EQ(Card(2).stage, CardStage::Reading);
  EXPECT_EQ(Card(4).stage, CardStage::Queued);
  EXPECT_EQ(fleet().summary().inFlight, 2);
  RunToTheEnd(false);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Card(i).ending, CardEnding::Confirmed) << i;
}

TEST_F(FleetTest, StopBeginsNoMoreCardsAndLetsThoseInFlightFinish) {
  QSignalSpy finished(&fleet(), &FleetWrite::finished);
  conversation_.WriteCards(Cards(3), OwnWidths(), 1);
  cards_.Deliver();  // the first card's read answered: its write goes out
  fleet().Stop();
  EXPECT_TRUE(fleet().running()) << "the card in flight finishes";
  EXPECT_TRUE(fleet().summary().stopping);
  RunToTheEnd();
  EXPECT_EQ(finished.count(), 1);
  EXPECT_EQ(Card(0).ending, CardEnding::Confirmed);
  EXPECT_EQ(Card(1).ending, CardEnding::NotBegun);
  EXPECT_EQ(Card(2).ending, CardEnding::NotBegun);
  EXPECT_EQ(Sent(CardRequestKind::Write), 1);
  EXPECT_EQ(cards_.cards()[1].Values.PixelWidth, 64) << "never touched";
}

TEST_F(FleetTest, RequestsGoOutPacedUnicastAndBroadcastEachAtItsOwnPace) {
  ConversationTiming timing = testsupport::UnpacedTiming();
  timing.unicastPaceUs = 1000;
  timing.broadcastPaceUs = 5000;
  conversation_.setTiming(timing);
  std::vector<FleetCard> cards = Cards(3);
  cards[2].byMac = true;  // by broadcast: its own lane
  cards[2].mac = MacOf(2);
  conversation_.WriteCards(cards, OwnWidths());
  // One of each lane at once; the second unicast read waits for its turn.
  ASSERT_EQ(cards_.sent().size(), 2u);
  EXPECT_FALSE(cards_.sent()[0].destination.broadcast);
  EXPECT_TRUE(cards_.sent()[1].destination.broadcast);
  EXPECT_TRUE(fleet().tPace()->isActive());
  EXPECT_EQ(fleet().tPace()->interval(), 1);
  fleet().tPaceTimer();
  EXPECT_EQ(cards_.sent().size(), 3u);
  EXPECT_FALSE(fleet().tPace()->isActive());
}

TEST_F(FleetTest, ReplyOfACardOutsideTheRunOrFromTheWrongAddressJudgesNothing) {
  IgnoresItsWrite(0);
  conversation_.WriteCards(Cards(2), OwnWidths());
  cards_.Deliver();
  conversation_.tDelayTimer();
  cards_.Lose();  // the cards' own answers to the first confirming reads are lost
  // Card 0's block as written, forged: once from another host, once naming a card of no run.
  ParameterSet forged = cards_.cards()[0].Values;
  forged.PixelWidth = 100;
  cards_.Inject(protocol::EncodeParameterReply(forged), {10, 77, 0, 66});
  ParameterSet stranger = forged;
  stranger.CardMac = {0x02, 0x99, 0, 0, 0, 1};
  stranger.CardIP = {10, 77, 0, 67};
  cards_.Inject(protocol::EncodeParameterReply(stranger), stranger.CardIP);
  cards_.Deliver();
  EXPECT_EQ(Card(0).stage, CardStage::Confirming) << "not confirmed by either";
  ASSERT_EQ(ignored_.size(), 2u);
  EXPECT_EQ(ignored_[0], QStringLiteral("the reply came from 10.77.0.66, not from the card's "
                                        "address 10.77.0.2"));
  RunToTheEnd();
  EXPECT_EQ(Card(0).ending, CardEnding::NotConfirmed);
  EXPECT_EQ(Card(1).ending, CardEnding::Confirmed);
}

TEST_F(AThousandCards, OneClockServesThemAll) {
  const int timersBefore = static_cast<int>(conversation_.findChildren<QTimer*>().size());
  conversation_.WriteCards(Cards(1000), OwnWidths(), 0);
  cards_.Deliver();
  EXPECT_EQ(Sent(CardRequestKind::Write), 1000);
  EXPECT_EQ(static_cast<int>(conversation_.findChildren<QTimer*>().size()), timersBefore);
  // Written in one step, the thousand waits end together.
  conversation_.tDelayTimer();
  EXPECT_EQ(Sent(CardRequestKind::ReadByIp), 2000);
  cards_.Deliver();
  EXPECT_EQ(fleet().summary().confirmed, 1000);
  EXPECT_FALSE(fleet().running());
}

TEST_F(FleetTest, ATimerThatFiresEarlyIsGivenTheRestOfItsWait) {
  conversation_.WriteCards(Cards(1), OwnWidths());
  cards_.Deliver();
  ASSERT_EQ(Card(0).stage, CardStage::Waiting);
  EXPECT_EQ(fleet().tDelay()->interval(), 5000);
  // The clock still says the wait has not begun to run out: a timeout now is early.
  fleet().tDelay()->start(0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return fleet().tDelay()->interval() == 5000; }, 5000));
  EXPECT_EQ(Card(0).stage, CardStage::Waiting);
  EXPECT_TRUE(fleet().tDelay()->isActive());
}

}  // namespace
}  // namespace ledcard::link::testing
