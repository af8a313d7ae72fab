/*
 * Steps WriteConfirmation through parameter writes by hand: the tests play the timer with
 * DelayElapsed and Tick, and the card with ReplyReceived. WriteSent stores the written block and
 * starts Waiting, DelayElapsed opens Confirming, and from then on replies are compared with that
 * block while ticks ask for further reads. A matching reply or the third tick ends the attempt in
 * Idle. The stale and the stored fixture reply differ in the card's IP alone, so a mismatch shows
 * up as one exact field difference.
 */
#include <gtest/gtest.h>

#include "core/protocol_fixtures.h"
#include "protocol/confirmation.h"
#include "protocol/parameter_reply.h"

namespace ledcard::protocol {
namespace {

using namespace testing;
using State = WriteConfirmation::State;
using Tick = WriteConfirmation::TickAction;
using Outcome = WriteConfirmation::ReplyOutcome;

// The card's block as the complete reply gives it, with the write moving the card from
// 192.168.1.100 to 192.168.1.101.
ParameterSet Written() {
  ParameterSet written;
  // The block starts as a decoded reply, so apart from CardIP every field already equals what the
  // card sends.
  ApplyReply(written, DecodeParameterReply(CompleteReply()));
  written.CardIP = {192, 168, 1, 101};
  return written;
}
const ParameterSet kWritten = Written();
const std::vector<FieldDifference> kCardIpDiffers = {
    {"CardIP", "192.168.1.101", "192.168.1.100", false}};

ParameterReply StaleReply() { return DecodeParameterReply(CompleteReply()); }  // .100
ParameterReply StoredReply() {
  return DecodeParameterReply(Join({CompleteReply(), Hex("A1 05 04 C0 A8 01 65 FF")}));
}

WriteConfirmation ConfirmingAfterWrite() {
  WriteConfirmation confirmation;
  EXPECT_EQ(confirmation.WriteSent(kWritten, false), 5000);
  confirmation.DelayElapsed();
  EXPECT_EQ(confirmation.state(), State::Confirming);
  return confirmation;
}

TEST(WriteConfirmation, WaitDependsOnTheDomainFrame) {
  WriteConfirmation confirmation;
  EXPECT_EQ(confirmation.WriteSent(kWritten, true), 10000);
  EXPECT_EQ(confirmation.state(), State::Waiting);
  EXPECT_EQ(confirmation.written(), kWritten);
  EXPECT_EQ(confirmation.expectedCardIp(), (Ipv4{192, 168, 1, 101}));
  // A new write during the wait is accepted, and its own flag sets the wait: 5000 in place of
  // 10000.
  EXPECT_EQ(confirmation.WriteSent(kWritten, false), 5000);
}

TEST(WriteConfirmation, StaleReplyThenStoredValuesConfirm) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.ReplyReceived(StaleReply()), Outcome::Mismatch);
  EXPECT_EQ(confirmation.lastDifferences(), kCardIpDiffers);
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Confirmed);
  EXPECT_TRUE(confirmation.acknowledged());
  EXPECT_EQ(confirmation.state(), State::Idle);
  EXPECT_TRUE(confirmation.lastDifferences().empty());
  EXPECT_EQ(confirmation.Tick(), Tick::None);
}

TEST(WriteConfirmation, CardThatKeepsItsOldValuesFailsAfterThreeReads) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  // The first read goes at the end of the wait; two more on the first two ticks.
  EXPECT_EQ(confirmation.ReplyReceived(StaleReply()), Outcome::Mismatch);
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.confirmQueryCount(), 1);
  EXPECT_EQ(confirmation.ReplyReceived(StaleReply()), Outcome::Mismatch);
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.confirmQueryCount(), 2);
  EXPECT_EQ(confirmation.ReplyReceived(StaleReply()), Outcome::Mismatch);
  // The count is already 2, so this tick gives up instead of asking again. It resets the count but
  // keeps the differences, which tell how the card's answer departed from the write.
  EXPECT_EQ(confirmation.Tick(), Tick::Failed);
  EXPECT_EQ(confirmation.state(), State::Idle);
  EXPECT_EQ(confirmation.confirmQueryCount(), 0);
  EXPECT_FALSE(confirmation.acknowledged());
  EXPECT_EQ(confirmation.lastDifferences(), kCardIpDiffers);
}

TEST(WriteConfirmation, SilentCardFails) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.Tick(), Tick::Failed);
  // This separates a card that never answered from one that answered with other values.
  EXPECT_FALSE(confirmation.anyReplyCompared());
  EXPECT_EQ(confirmation.Tick(), Tick::None);
}

TEST(WriteConfirmation, ReplyWithoutComparedFramesNeverConfirms) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  const ParameterReply identityOnly =
      DecodeParameterReply(Join({MacFrame(), VersionFrame(), InternalCodeFrame()}));
  // Ticks alone use up the reads; the two replies in each round do not, so the third tick fails
  // whatever came in between. Frames that hold no compared field must count as a mismatch, since
  // an empty list of differences would otherwise pass for success.
  for (int read = 0; read < 3; ++read) {
    EXPECT_EQ(confirmation.ReplyReceived(identityOnly), Outcome::Mismatch);
    EXPECT_EQ(confirmation.ReplyReceived(ParameterReply{}), Outcome::Mismatch);
    EXPECT_EQ(confirmation.Tick(), read < 2 ? Tick::Query : Tick::Failed);
  }
}

TEST(WriteConfirmation, NoSuccessWithoutAWriteBeingConfirmed) {
  WriteConfirmation confirmation;
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::NotCompared);
  EXPECT_EQ(confirmation.Tick(), Tick::None);
  confirmation.DelayElapsed();  // no write: nothing to confirm
  EXPECT_EQ(confirmation.state(), State::Idle);
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::NotCompared);
  EXPECT_FALSE(confirmation.acknowledged());

  // While the wait runs, not even the stored values count yet.
  confirmation.WriteSent(kWritten, false);
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::NotCompared);
  EXPECT_EQ(confirmation.Tick(), Tick::None);
  EXPECT_FALSE(confirmation.acknowledged());
  EXPECT_EQ(confirmation.state(), State::Waiting);
}

TEST(WriteConfirmation, RefreshClearsOnlyTheAcknowledgement) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Confirmed);
  confirmation.Refreshed();
  EXPECT_FALSE(confirmation.acknowledged());
  EXPECT_EQ(confirmation.state(), State::Idle);

  confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  // A refresh in mid-confirmation leaves the state and the count of 1 alone, so the reply to the
  // pending read can still confirm.
  confirmation.Refreshed();
  EXPECT_EQ(confirmation.state(), State::Confirming);
  EXPECT_EQ(confirmation.confirmQueryCount(), 1);
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Confirmed);
}

TEST(WriteConfirmation, NextWriteStartsAfresh) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Confirmed);
  ParameterSet next = kWritten;
  next.ServerPort = 9000;
  confirmation.WriteSent(next, false);
  EXPECT_FALSE(confirmation.acknowledged());
  EXPECT_FALSE(confirmation.anyReplyCompared());
  confirmation.DelayElapsed();
  // The stored reply already carries the written .101, so only the port is left over: 1F 90 is
  // 8080 against 9000.
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Mismatch);
  EXPECT_EQ(confirmation.lastDifferences(),
            (std::vector<FieldDifference>{{"ServerPort", "9000", "8080", false}}));
}

TEST(WriteConfirmation, PanelChangeTheCardIgnoredIsNotConfirmed) {
  ParameterSet written = kWritten;
  written.PixelHeight = 64;
  WriteConfirmation confirmation;
  confirmation.WriteSent(written, true);
  confirmation.DelayElapsed();
  // The reply's display frame still gives the height as 00 A0, which is 160, so a matching IP is
  // not enough.
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Mismatch);
  EXPECT_EQ(confirmation.lastDifferences(),
            (std::vector<FieldDifference>{{"PixelHeight", "64", "160", false}}));
}

}  // namespace
}  // namespace ledcard::protocol
