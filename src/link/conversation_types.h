#pragma once
// What the conversation with the cards keeps and reports: the state of the card being edited
// and of the search, its timings, the card a write went to, and the verdict on a write.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/confirmation.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/write_check.h"

namespace ledcard::link {

// The main-window state of the card being edited and of the search, with its start values.
struct ConversationState {
  int SearchRound = 1;             // one more than the search requests sent in this search
  bool WriteAcknowledged = false;  // the last reply compared matched the write
  bool UseMacAddressing = false;   // the card is read and written by MAC
  MacBytes SelectedDeviceMAC{};
  QString SelectedDeviceIP = QStringLiteral("0.0.0.0");
  QString TargetIP;           // the typed search address; empty: broadcast
  int ConfirmQueryCount = 0;  // confirming reads sent since the last write
};

// Milliseconds of each timer; tests shorten them or call the handlers themselves.
struct ConversationTiming {
  int searchRoundMs = 1200;            // tSendSpan: one search request
  protocol::ConfirmationTiming write;  // tDelay and tMody: the wait and the confirming reads
  int readAnswerMs = 3000;             // tAnswer: a read unanswered this long is reported
  int rediscoveryMs = 2400;            // listening for a card that moved, after one search request
  // The pace of a write to many cards: the least time between two of its requests to single
  // cards, and between two of its broadcasts, which every card on the link must look at.
  int unicastPaceUs = 500;
  int broadcastPaceUs = 2000;
};

// The card a write went to. It stays the card being confirmed from the send to the verdict,
// whatever the operator selects meanwhile.
struct WrittenCard {
  QString ip;                      // its IP when the write was sent, as the selection named it
  std::optional<Ipv4> reportedIp;  // its IP as its last reply gave it, when one came
  std::optional<int> reportedIpConfigMode;  // and its configuration mode
  MacBytes selectMac{};                     // the MAC the request named (SelectedDeviceMAC)
  std::optional<MacBytes> knownMac;         // the MAC it is known by, to tell its replies
  bool byMac = false;
  QString target;  // the search-by-address target in force when the write was sent
};

// Why a write whose card fell silent may still have been taken.
enum class SilenceReason {
  None,
  SwitchedToDhcp,  // the write told the card to take its address by DHCP
  LeftTheSubnet,   // the new card IP is not on the subnet of the bound address
};

struct WriteVerdict {
  enum class Outcome {
    Confirmed,     // a confirming reply carried every field as written
    NotConfirmed,  // the card answered, but not with what was written
    NoAnswer,      // no reply of the card came
  };
  Outcome outcome = Outcome::NoAnswer;
  WrittenCard card;
  QString answeredAt;  // the address the card answered at, when it did
  std::vector<protocol::FieldDifference> differences;  // of the last reply compared
  std::optional<protocol::ParameterReply> lastReply;
  SilenceReason silence = SilenceReason::None;    // with NoAnswer
  std::optional<Ipv4> writtenCardIp;              // the card IP the write carried
  std::optional<protocol::ParameterSet> written;  // the block the write carried
  // The bound address's subnet, which a card moved off it by the write has left.
  std::optional<Ipv4> localAddress;
  std::optional<Ipv4> localMask;
  bool foundAgain = false;  // the card was searched for by its MAC and answered there
};

}  // namespace ledcard::link
