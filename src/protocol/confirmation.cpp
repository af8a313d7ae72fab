#include "protocol/confirmation.h"

namespace ledcard::protocol {

int WriteConfirmation::WriteSent(const ParameterSet& written, bool carriedDomain) {
  state_ = State::Waiting;
  acknowledged_ = false;
  confirmQueryCount_ = 0;
  written_ = written;
  carriedDomain_ = carriedDomain;
  lastDifferences_.clear();
  anyReplyCompared_ = false;
  return timing_.WaitAfter(carriedDomain);
}

void WriteConfirmation::DelayElapsed() {
  if (state_ != State::Waiting) return;
  state_ = State::Confirming;
  confirmQueryCount_ = 0;
}

WriteConfirmation::TickAction WriteConfirmation::Tick() {
  if (state_ != State::Confirming) return TickAction::None;
  if (confirmQueryCount_ < kConfirmingReads - 1) {
    ++confirmQueryCount_;
    return TickAction::Query;
  }
  confirmQueryCount_ = 0;
  state_ = State::Idle;
  return acknowledged_ ? TickAction::None : TickAction::Failed;
}

WriteConfirmation::ReplyOutcome WriteConfirmation::ReplyReceived(const ParameterReply& reply) {
  // Only a reply to a confirming read can confirm a write: a reply before the wait is over
  // may still carry the values the card had before it stored the write.
  if (state_ != State::Confirming || !written_) return ReplyOutcome::NotCompared;
  anyReplyCompared_ = true;
  lastDifferences_ = WriteDifferences(*written_, carriedDomain_, reply);
  if (!lastDifferences_.empty()) {
    acknowledged_ = false;
    return ReplyOutcome::Mismatch;
  }
  acknowledged_ = true;
  confirmQueryCount_ = 0;
  state_ = State::Idle;
  return ReplyOutcome::Confirmed;
}

void WriteConfirmation::Refreshed() { acknowledged_ = false; }

}  // namespace ledcard::protocol
