#pragma once
// A write of one card or of many: each card as the run names it, where it stands, how it
// ended, and the run's counts.
#include <QString>
#include <optional>
#include <string>

#include "link/conversation_types.h"
#include "protocol/bytes.h"
#include "protocol/parameter_reply.h"

namespace ledcard::link {

// A card as the list row or the command names it.
struct FleetCard {
  QString ip;                   // its IP as named; empty when only its MAC is known
  std::optional<MacBytes> mac;  // its MAC when known; a card read by MAC has one
  bool byMac = false;           // read and written by MAC (by broadcast, or at the target)
  QString label;                // how messages name it: the IP or MAC as the operator gave it
};

enum class CardStage {
  Queued,      // not begun
  Reading,     // its read is out (or waiting for its turn to go)
  Writing,     // its values are settled; the write waits for its turn to go
  Waiting,     // written; the card is given its time to store the write
  Confirming,  // confirming reads are going out
  Searching,   // silent after the write: searched for by its MAC and read where it answers
  Done,
};

enum class CardEnding {
  None,          // not done yet
  Confirmed,     // a confirming reply carried every field as written
  NotConfirmed,  // it answered, not with what was written
  NoAnswer,      // its read, or every confirming read, went unanswered
  Refused,       // its values could not be written (see `refusal`)
  SendFailed,    // a request could not go out (see `refusal`)
  NotBegun,      // the run was stopped before its turn
  Unchanged,     // read, and left as it was: it held the values already
};

// One card of the run as its owner may see it.
struct FleetCardState {
  FleetCard card;
  CardStage stage = CardStage::Queued;
  CardEnding ending = CardEnding::None;
  bool written = false;                            // its write request went out
  int confirmingReads = 0;                         // sent so far
  QString sentTo;                                  // where its read and its write went
  std::optional<protocol::ParameterReply> before;  // what its read answered
  std::optional<WriteVerdict> verdict;             // once written and judged
  std::string refusal;                             // with Refused or SendFailed, in English
  bool inFlight() const { return stage != CardStage::Queued && stage != CardStage::Done; }
};

struct FleetSummary {
  int cards = 0;
  int done = 0;
  int inFlight = 0;
  int confirmed = 0;
  int notConfirmed = 0;
  int noAnswer = 0;
  int refused = 0;  // Refused and SendFailed: never written
  int notBegun = 0;
  int unchanged = 0;
  bool stopping = false;  // no card is begun any more; those in flight finish
  bool running = false;
};

}  // namespace ledcard::link
