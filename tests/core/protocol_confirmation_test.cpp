#include <gtest/gtest.h>

#include "core/protocol_fixtures.h"
#include "protocol/confirmation.h"

namespace ledcard::protocol {
namespace {

using namespace testing;
using State = WriteConfirmation::State;
using Tick = WriteConfirmation::TickAction;
using Outcome = WriteConfirmation::ReplyOutcome;

// The write moves the card from 192.168.1.100 to 192.168.1.101.
ParameterSet WrittenValues() {
  ParameterSet values;
  values.CardIP = {192, 168, 1, 101};
  values.SubnetMask = {255, 255, 255, 0};
  values.Gateway = {192, 168, 1, 1};
  values.ServerAddress = {10, 0, 0, 5};
  values.ServerPort = 8080;
  return values;
}
const ParameterSet kWritten = WrittenValues();

std::vector<std::string> Names(const std::vector<FieldDifference>& differences) {
  std::vector<std::string> names;
  for (const FieldDifference& difference : differences) names.push_back(difference.Field);
  return names;
}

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
  EXPECT_EQ(confirmation.WriteSent(kWritten, false), 5000);
}

TEST(WriteConfirmation, StaleReplyThenStoredValuesConfirm) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.ReplyReceived(StaleReply()), Outcome::Mismatch);
  EXPECT_EQ(Names(confirmation.lastDifferences()), std::vector<std::string>{"CardIP"});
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
  EXPECT_EQ(confirmation.Tick(), Tick::Failed);
  EXPECT_EQ(confirmation.state(), State::Idle);
  EXPECT_EQ(confirmation.confirmQueryCount(), 0);
  EXPECT_FALSE(confirmation.acknowledged());
  EXPECT_EQ(Names(confirmation.lastDifferences()), std::vector<std::string>{"CardIP"});
}

TEST(WriteConfirmation, SilentCardFails) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.Tick(), Tick::Query);
  EXPECT_EQ(confirmation.Tick(), Tick::Failed);
  EXPECT_FALSE(confirmation.anyReplyCompared());
  EXPECT_EQ(confirmation.Tick(), Tick::None);
}

TEST(WriteConfirmation, ReplyWithoutComparedFramesNeverConfirms) {
  WriteConfirmation confirmation = ConfirmingAfterWrite();
  const ParameterReply identityOnly =
      DecodeParameterReply(Join({MacFrame(), VersionFrame(), InternalCodeFrame()}));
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
  EXPECT_EQ(confirmation.ReplyReceived(StoredReply()), Outcome::Mismatch);
  EXPECT_EQ(Names(confirmation.lastDifferences()), std::vector<std::string>{"ServerPort"});
}

}  // namespace
}  // namespace ledcard::protocol
