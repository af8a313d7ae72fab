#pragma once
// The conversation over emulated cards in the test's own process, and a record of everything
// it reported. Two cards on 10.77.0.0/24 by default: card A (02:4C:43:00:00:01 at 10.77.0.2,
// firmware 54: read and written by MAC) and card B (02:4C:43:00:00:02 at 10.77.0.3,
// firmware 53: by IP). The addresses never leave the process.
#include <gtest/gtest.h>
#include <QString>
#include <memory>
#include <vector>

#include "link/card_conversation.h"
#include "protocol/card_side.h"
#include "protocol/discovery.h"
#include "support/in_process_cards.h"

namespace ledcard::link::testing {

inline constexpr Ipv4 kIpA = {10, 77, 0, 2};
inline constexpr Ipv4 kIpB = {10, 77, 0, 3};
inline constexpr MacBytes kMacA = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x01};
inline constexpr MacBytes kMacB = {0x02, 0x4C, 0x43, 0x00, 0x00, 0x02};

inline QString Text(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }
inline QString Text(const MacBytes& mac) { return QString::fromStdString(MacText(mac)); }

// Everything the conversation said, in order.
struct Reports {
  std::vector<protocol::NewDevice> found;
  std::vector<int> progress;  // searchProgress, in order
  std::vector<int> ended;     // searchEnded
  std::vector<QString> readsSent;
  std::vector<protocol::ParameterReply> shown;
  std::vector<QString> unanswered;
  std::vector<QString> ignored;
  std::vector<std::pair<QString, QString>> waitsOver;
  std::vector<int> confirmingReads;
  std::vector<WriteVerdict> verdicts;
  std::vector<CardConversation::Request> failedSends;

  void Listen(CardConversation& conversation) {
    QObject::connect(&conversation, &CardConversation::cardFound,
                     [this](const protocol::NewDevice& d) { found.push_back(d); });
    QObject::connect(&conversation, &CardConversation::searchProgress,
                     [this](int cards) { progress.push_back(cards); });
    QObject::connect(&conversation, &CardConversation::searchEnded,
                     [this](int cards) { ended.push_back(cards); });
    QObject::connect(&conversation, &CardConversation::readSent,
                     [this](const QString& address) { readsSent.push_back(address); });
    QObject::connect(&conversation, &CardConversation::parameterReplyReceived,
                     [this](const protocol::ParameterReply& r) { shown.push_back(r); });
    QObject::connect(&conversation, &CardConversation::readUnanswered,
                     [this](const QString& a) { unanswered.push_back(a); });
    QObject::connect(&conversation, &CardConversation::datagramIgnored,
                     [this](const QString& why) { ignored.push_back(why); });
    QObject::connect(
        &conversation, &CardConversation::writeWaitOver,
        [this](const QString& from, const QString& to) { waitsOver.emplace_back(from, to); });
    QObject::connect(&conversation, &CardConversation::confirmingReadSent,
                     [this](int number, int) { confirmingReads.push_back(number); });
    QObject::connect(&conversation, &CardConversation::writeConfirmed,
                     [this](const WriteVerdict& v) { verdicts.push_back(v); });
    QObject::connect(&conversation, &CardConversation::writeNotConfirmed,
                     [this](const WriteVerdict& v) { verdicts.push_back(v); });
    QObject::connect(
        &conversation, &CardConversation::sendFailed,
        [this](CardConversation::Request r, const QString&) { failedSends.push_back(r); });
  }
};

class ConversationTest : public ::testing::Test {
 protected:
  explicit ConversationTest(sim::ResponderRules rules = {})
      : cards_(
            {testsupport::DefaultCard(kIpA, kMacA, 54), testsupport::DefaultCard(kIpB, kMacB, 53)},
            rules, QStringLiteral("10.77.0.1")),
        conversation_(cards_, testsupport::UnpacedTiming()) {
    reports_.Listen(conversation_);
  }

  // A search of one round that finds both cards; the search then ends.
  void SearchBoth() {
    conversation_.BeginSearch(3);
    conversation_.tSendSpanTimer();
    cards_.Deliver();
    conversation_.EndSearch();
  }
  // The card's row opened as a double click does, and read.
  void Open(const Ipv4& ip, const MacBytes& mac) {
    conversation_.SelectDevice(Text(ip), Text(mac));
    conversation_.QueryParameters();
    cards_.Deliver();
  }
  // The values a write of the last reply shown would carry, with `change` applied.
  template <class Change>
  protocol::ParameterSet Edited(Change change) {
    protocol::ParameterSet values;
    EXPECT_FALSE(reports_.shown.empty());
    if (!reports_.shown.empty()) protocol::ApplyReply(values, reports_.shown.back());
    change(values);
    return values;
  }
  // The confirmation's timers run out one after another, the cards answering in between,
  // until a verdict falls (at most the wait and three ticks).
  void RunConfirmation() {
    cards_.Deliver();
    conversation_.tDelayTimer();
    for (int tick = 0; tick < 3 && reports_.verdicts.empty(); ++tick) {
      cards_.Deliver();
      if (!reports_.verdicts.empty()) break;
      conversation_.tModyTimer();
    }
  }
  const testsupport::InProcessCards::Sent& LastSent() const { return cards_.sent().back(); }

  testsupport::InProcessCards cards_;
  CardConversation conversation_;
  Reports reports_;
};

}  // namespace ledcard::link::testing
