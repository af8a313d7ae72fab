#pragma once
// The confirmation of a write: a wait, up to three confirming reads, a verdict.
// The window drives it with its timers, the client with its own; neither repeats the rules.
#include <optional>
#include <vector>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/write_check.h"

namespace ledcard::protocol {

// How long a card is given to store a write, and how far apart its confirming reads go: the
// one definition of these times. The window, the client and the tests all take this value;
// the client's --delay-ms and --interval-ms and the tests' short waits replace its fields.
struct ConfirmationTiming {
  int waitMs = 5000;             // tDelay: after the write, before the first confirming read
  int waitWithDomainMs = 10000;  // the same when the write carried the server's domain
  int intervalMs = 2000;         // tMody: between confirming reads
  int WaitAfter(bool carriedDomain) const { return carriedDomain ? waitWithDomainMs : waitMs; }
};

class WriteConfirmation {
 public:
  static constexpr int kConfirmingReads = 3;  // the first at the end of the wait, then two ticks

  enum class State { Idle, Waiting, Confirming };
  enum class TickAction { None, Query, Failed };
  enum class ReplyOutcome {
    NotCompared,  // no write is being confirmed (or the wait is still running): show only
    Confirmed,    // reports every field as written: stop, report success
    Mismatch,     // does not (yet): keep confirming
  };

  explicit WriteConfirmation(ConfirmationTiming timing = {}) : timing_(timing) {}

  // A write of `written` (the block given to BuildWriteRequest) was sent; carriedDomain: the
  // request carried the domain frame. Returns the wait before the first confirming read.
  int WriteSent(const ParameterSet& written, bool carriedDomain);
  const ConfirmationTiming& timing() const { return timing_; }
  // The wait is over: the caller updates its row to expectedCardIp(), sends the first
  // confirming read there and starts the interval timer.
  void DelayElapsed();
  // One interval tick: Query (send another read), Failed (verdict: not confirmed; stop the
  // timer) or None (not confirming).
  TickAction Tick();
  // A parameter reply arrived (it has already been shown). Confirmed exactly when it reports
  // no difference from the write.
  ReplyOutcome ReplyReceived(const ParameterReply& reply);
  // A refresh: the acknowledgement is cleared; a running confirmation goes on.
  void Refreshed();

  State state() const { return state_; }
  bool acknowledged() const { return acknowledged_; }
  int confirmQueryCount() const { return confirmQueryCount_; }
  // The block of the last write sent; it stays after the verdict for the caller's report.
  const std::optional<ParameterSet>& written() const { return written_; }
  bool carriedDomain() const { return carriedDomain_; }
  // The card IP the last write sent: where the card answers once it has stored the write.
  std::optional<Ipv4> expectedCardIp() const {
    if (!written_) return std::nullopt;
    return written_->CardIP;
  }
  // The differences of the last reply compared (empty when none came, or when it confirmed).
  const std::vector<FieldDifference>& lastDifferences() const { return lastDifferences_; }
  bool anyReplyCompared() const { return anyReplyCompared_; }

 private:
  ConfirmationTiming timing_;
  State state_ = State::Idle;
  bool acknowledged_ = false;
  int confirmQueryCount_ = 0;
  std::optional<ParameterSet> written_;
  bool carriedDomain_ = false;
  std::vector<FieldDifference> lastDifferences_;
  bool anyReplyCompared_ = false;
};

}  // namespace ledcard::protocol
