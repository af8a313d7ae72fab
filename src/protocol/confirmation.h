#pragma once
// The confirmation of a write: a wait, up to three confirming reads, a verdict.
// The window drives it with its timers, the client with its own; neither repeats the rules.
#include <optional>
#include <string>
#include <vector>

#include "protocol/parameter_reply.h"

namespace ledcard::protocol {

class WriteConfirmation {
 public:
  static constexpr int kWaitMs = 5000;
  static constexpr int kWaitWithDomainMs = 10000;
  static constexpr int kIntervalMs = 2000;

  enum class State { Idle, Waiting, Confirming };
  enum class TickAction { None, Query, Failed };
  enum class ReplyOutcome {
    NotCompared,  // no write is being confirmed (or the wait is still running): show only
    Confirmed,    // matches what was written: stop, report success
    Mismatch,     // does not match (yet): keep confirming
  };

  // A write was sent. Returns the wait before the first confirming read.
  int WriteSent(const ExpectedAddresses& expected, bool carriedDomain);
  // The wait is over: the caller updates its row to expectedCardIp(), sends the first
  // confirming read there and starts the interval timer.
  void DelayElapsed();
  // One interval tick: Query (send another read), Failed (verdict: not confirmed; stop the
  // timer) or None (not confirming).
  TickAction Tick();
  // A parameter reply arrived (it has already been shown).
  ReplyOutcome ReplyReceived(const ParameterReply& reply);
  // A refresh: the acknowledgement is cleared; a running confirmation goes on.
  void Refreshed();

  State state() const { return state_; }
  bool acknowledged() const { return acknowledged_; }
  int confirmQueryCount() const { return confirmQueryCount_; }
  // The values of the last write sent; they stay after the verdict for the caller's report.
  const std::optional<ExpectedAddresses>& expected() const { return expected_; }
  // The card IP the last write sent: where the card answers once it has stored the write.
  std::optional<Ipv4> expectedCardIp() const {
    if (!expected_) return std::nullopt;
    return expected_->CardIP;
  }
  // The compared fields that differed in the last reply compared (empty when none came).
  const std::vector<std::string>& lastDifferences() const { return lastDifferences_; }
  bool anyReplyCompared() const { return anyReplyCompared_; }

 private:
  State state_ = State::Idle;
  bool acknowledged_ = false;
  int confirmQueryCount_ = 0;
  std::optional<ExpectedAddresses> expected_;
  std::vector<std::string> lastDifferences_;
  bool anyReplyCompared_ = false;
};

}  // namespace ledcard::protocol
