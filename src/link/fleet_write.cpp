// The cards of a write: how each is begun, read, written, confirmed and judged, and how a reply
// finds its card. The clock, the deadlines and the pacing of the requests are in
// fleet_clock.cpp.
#include "link/fleet_write.h"

#include "common/qt_bytes.h"
#include "link/link_log.h"
#include "protocol/discovery.h"
#include "protocol/write_check.h"
#include "protocol/write_request.h"

namespace ledcard::link {

namespace {

std::uint64_t MacKey(const MacBytes& mac) {
  std::uint64_t key = 0;
  for (const std::uint8_t byte : mac) key = key << 8 | byte;
  return key;
}

std::uint32_t IpKey(const Ipv4& ip) {
  return std::uint32_t{ip[0]} << 24 | std::uint32_t{ip[1]} << 16 | std::uint32_t{ip[2]} << 8 |
         ip[3];
}

bool SameSubnet(const Ipv4& a, const Ipv4& b, const Ipv4& mask) {
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if ((a[i] & mask[i]) != (b[i] & mask[i])) return false;
  }
  return true;
}

}  // namespace

// ---- the run

void FleetWrite::Start(std::vector<FleetCard> cards, CardValues values, RunOptions options) {
  Abandon();
  options_ = std::move(options);
  values_ = std::move(values);
  target_ = KnownIp(options_.target);
  states_.assign(cards.size(), FleetCardState{});
  runs_.clear();
  runs_.reserve(cards.size());
  for (std::size_t i = 0; i < cards.size(); ++i) {
    states_[i].card = std::move(cards[i]);
    runs_.emplace_back(timing_.write);
  }
  running_ = true;
  Q_EMIT progress(summary());
  BeginMore();
}

Status FleetWrite::StartWithValues(KnownCard known, const protocol::ParameterSet& values,
                                   RunOptions options) {
  const Result<Bytes> request =
      protocol::BuildWriteRequest(values, known.card.byMac, known.selectMac);
  if (!request) return request.error();
  Abandon();
  options_ = std::move(options);
  values_ = nullptr;
  target_ = KnownIp(options_.target);
  states_.assign(1, FleetCardState{});
  states_[0].card = known.card;
  runs_.assign(1, CardRun(timing_.write));
  CardRun& run = runs_[0];
  run.identity = std::move(known.identity);
  run.selectMac = known.selectMac;
  run.destination =
      protocol::DestinationFor(protocol::RequestKind::ReadOrWrite, known.card.byMac,
                               options_.target.toStdString(), known.card.ip.toStdString());
  run.destination.port = options_.cardPort;
  run.written.reportedIp = known.reportedIp;
  run.written.reportedIpConfigMode = known.reportedIpConfigMode;
  if (run.identity.mac) byMac_[MacKey(*run.identity.mac)] = 0;
  if (run.identity.ip) byIp_[IpKey(*run.identity.ip)] = 0;
  states_[0].sentTo = FromUtf8(run.destination.host);
  running_ = true;
  nextToBegin_ = 1;
  inFlight_ = 1;
  Q_EMIT progress(summary());
  Write(0, values);
  return Status::Done();
}

void FleetWrite::Stop() {
  if (!running_ || stopping_) return;
  stopping_ = true;
  qCDebug(lcLedcardLink).noquote()
      << "write of" << states_.size() << "cards stopped: no card begun any more," << inFlight_
      << "in flight finish";
  Q_EMIT progress(summary());
  EndIfOver();
}

void FleetWrite::Abandon() {
  ++runSerial_;
  running_ = false;
  beginning_ = false;
  stopping_ = false;
  nextToBegin_ = 0;
  inFlight_ = 0;
  searching_ = 0;
  byMac_.clear();
  byIp_.clear();
  unicast_.queue.clear();
  broadcast_.queue.clear();
  for (DeadlineQueue& queue : deadlines_) queue = DeadlineQueue();
  for (const Wait wait : {kAnswer, kDelay, kMody, kRediscover}) TimerOf(wait).stop();
  tPace_.stop();
}

void FleetWrite::Refreshed() {
  for (CardRun& run : runs_) run.confirmation.Refreshed();
}

FleetSummary FleetWrite::summary() const {
  FleetSummary s;
  s.cards = static_cast<int>(states_.size());
  s.inFlight = inFlight_;
  s.stopping = stopping_;
  s.running = running_;
  for (const FleetCardState& state : states_) {
    switch (state.ending) {
      case CardEnding::None:
        continue;
      case CardEnding::Confirmed:
        ++s.confirmed;
        break;
      case CardEnding::NotConfirmed:
        ++s.notConfirmed;
        break;
      case CardEnding::NoAnswer:
        ++s.noAnswer;
        break;
      case CardEnding::Refused:
      case CardEnding::SendFailed:
        ++s.refused;
        break;
      case CardEnding::NotBegun:
        ++s.notBegun;
        break;
      case CardEnding::Unchanged:
        ++s.unchanged;
        break;
    }
    ++s.done;
  }
  return s;
}

const protocol::WriteConfirmation& FleetWrite::confirmationOf(int index) const {
  return runs_.at(static_cast<std::size_t>(index)).confirmation;
}

const CardIdentity& FleetWrite::identityOf(int index) const {
  return runs_.at(static_cast<std::size_t>(index)).identity;
}

void FleetWrite::BeginMore() {
  if (beginning_) return;
  beginning_ = true;
  const quint64 serial = runSerial_;
  const auto bound = static_cast<std::size_t>(options_.maxInFlight);
  while (running_ && !stopping_ && nextToBegin_ < states_.size() &&
         (options_.maxInFlight <= 0 || static_cast<std::size_t>(inFlight_) < bound)) {
    Begin(static_cast<int>(nextToBegin_++));
    if (serial != runSerial_) return;
  }
  beginning_ = false;
  EndIfOver();
}

void FleetWrite::Begin(int index) {
  FleetCardState& state = states_[static_cast<std::size_t>(index)];
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  const FleetCard& card = state.card;
  ++inFlight_;
  state.stage = CardStage::Reading;
  run.identity.mac = card.mac;
  const std::optional<Ipv4> ip = KnownIp(card.ip);
  run.identity.ip = card.byMac ? std::nullopt : ip;
  if (ip) run.identity.AddSender(*ip);
  if (card.byMac ? !card.mac : !ip) {
    return Finish(index, CardEnding::Refused,
                  card.byMac ? "a card read by MAC needs its MAC" : "the card has no IP to read");
  }
  // A card named twice would have its replies taken for one of the two.
  if ((card.mac && byMac_.contains(MacKey(*card.mac))) ||
      (run.identity.ip && byIp_.contains(IpKey(*run.identity.ip)))) {
    return Finish(index, CardEnding::Refused, "the card is named twice in this write");
  }
  if (card.mac) byMac_[MacKey(*card.mac)] = index;
  if (run.identity.ip) byIp_[IpKey(*run.identity.ip)] = index;
  run.destination = protocol::DestinationFor(protocol::RequestKind::ReadOrWrite, card.byMac,
                                             options_.target.toStdString(), card.ip.toStdString());
  run.destination.port = options_.cardPort;
  state.sentTo = FromUtf8(run.destination.host);
  run.selectMac = card.mac.value_or(MacBytes{});
  Q_EMIT cardChanged(index);
  Enqueue(index, Request::Read, run.destination,
          card.byMac ? protocol::ReadRequestByMac(*card.mac) : protocol::ReadRequestByIp());
}

void FleetWrite::Known(int index, const MacBytes& mac) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  if (run.identity.mac) return;
  run.identity.mac = mac;
  byMac_.try_emplace(MacKey(mac), index);
}

void FleetWrite::Write(int index, const protocol::ParameterSet& values) {
  FleetCardState& state = states_[static_cast<std::size_t>(index)];
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  // An IP-addressed write names the card too: by the MAC it reported.
  if (!state.card.byMac && run.identity.mac) run.selectMac = *run.identity.mac;
  Result<Bytes> request = protocol::BuildWriteRequest(values, state.card.byMac, run.selectMac);
  if (!request) return Finish(index, CardEnding::Refused, request.error().message);
  run.values = values;
  WrittenCard& written = run.written;
  written.ip = state.card.ip;
  written.selectMac = run.selectMac;
  written.knownMac = run.identity.mac;
  written.byMac = state.card.byMac;
  written.target = options_.target;
  Settle(index, CardStage::Writing);
  Enqueue(index, Request::Write, run.destination, std::move(request).value());
}

// ---- the requests' consequences

void FleetWrite::Sent(const Outgoing& outgoing) {
  const int index = outgoing.card;
  FleetCardState& state = states_[static_cast<std::size_t>(index)];
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  switch (outgoing.request) {
    case Request::Read:
      SetDeadline(index, kAnswer, Now() + qint64{timing_.readAnswerMs} * 1000);
      break;
    case Request::Write: {
      state.written = true;
      const int waitMs = run.confirmation.WriteSent(*run.values, run.values->ServerByDomain);
      SetDeadline(index, kDelay, Now() + qint64{waitMs} * 1000);
      Settle(index, CardStage::Waiting);
      Q_EMIT cardWritten(index, waitMs);
      break;
    }
    case Request::ConfirmingRead:
      state.confirmingReads = run.confirmation.confirmQueryCount() + 1;
      Q_EMIT cardChanged(index);
      Q_EMIT confirmingReadSent(index, state.confirmingReads,
                                protocol::WriteConfirmation::kConfirmingReads);
      break;
    case Request::Search:
      SetDeadline(index, kRediscover, Now() + qint64{timing_.rediscoveryMs} * 1000);
      break;
    case Request::ReadWhereFound:
      SetDeadline(index, kRediscover, Now() + qint64{timing_.write.intervalMs} * 1000);
      break;
  }
}

void FleetWrite::SendFailedFor(const Outgoing& outgoing, const QString& reason) {
  const quint64 serial = runSerial_;
  Q_EMIT sendFailed(outgoing.card, reason);
  if (serial != runSerial_) return;
  // A request that cannot go out now cannot for the next card either.
  stopping_ = true;
  Finish(outgoing.card, CardEnding::SendFailed,
         "the request could not be sent: " + reason.toStdString());
}

void FleetWrite::Due(Wait wait, int index) {
  switch (wait) {
    case kAnswer:
      return Finish(index, CardEnding::NoAnswer,
                    "no parameter reply within " + std::to_string(timing_.readAnswerMs) + " ms");
    case kDelay:
      return WaitOver(index);
    case kMody:
      return Tick(index);
    case kRediscover:
      return Finalize(index, WriteVerdict::Outcome::NoAnswer);
    case kWaitKinds:
      break;
  }
}

void FleetWrite::WaitOver(int index) {
  FleetCardState& state = states_[static_cast<std::size_t>(index)];
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  run.confirmation.DelayElapsed();
  // A card whose IP the write changed answers at its new address from now on: the address
  // written, not what a reply during the wait said.
  const QString oldIp = run.written.ip;
  QString newIp = oldIp;
  const std::optional<Ipv4> written = run.confirmation.expectedCardIp();
  const std::optional<Ipv4> before =
      run.written.reportedIp ? run.written.reportedIp : KnownIp(oldIp);
  if (written && written != before) {
    newIp = FromUtf8(DottedText(*written));
    const bool broadcastByMac = state.card.byMac && options_.target.isEmpty();
    if (!broadcastByMac) run.destination.host = newIp.toStdString();
    if (!state.card.byMac) {
      run.identity.ip = written;
      byIp_.try_emplace(IpKey(*written), index);
    }
    run.identity.AddSender(*written);
  }
  Settle(index, CardStage::Confirming);
  const quint64 serial = runSerial_;
  Q_EMIT waitOver(index, oldIp, newIp);
  if (serial != runSerial_) return;
  SetDeadline(index, kMody, Now() + qint64{timing_.write.intervalMs} * 1000);
  SendConfirmingRead(index);
}

void FleetWrite::SendConfirmingRead(int index) {
  const FleetCardState& state = states_[static_cast<std::size_t>(index)];
  const CardRun& run = runs_[static_cast<std::size_t>(index)];
  Enqueue(
      index, Request::ConfirmingRead, run.destination,
      state.card.byMac ? protocol::ReadRequestByMac(run.selectMac) : protocol::ReadRequestByIp());
}

void FleetWrite::Tick(int index) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  switch (run.confirmation.Tick()) {
    case protocol::WriteConfirmation::TickAction::Query:
      SetDeadline(index, kMody, run.deadlineUs + qint64{timing_.write.intervalMs} * 1000);
      SendConfirmingRead(index);
      break;
    case protocol::WriteConfirmation::TickAction::Failed:
      if (!run.confirmation.anyReplyCompared() && WhySilent(index) != SilenceReason::None &&
          run.identity.mac) {
        StartRediscovery(index);
        break;
      }
      Finalize(index, run.confirmation.anyReplyCompared() ? WriteVerdict::Outcome::NotConfirmed
                                                          : WriteVerdict::Outcome::NoAnswer);
      break;
    case protocol::WriteConfirmation::TickAction::None:
      ClearDeadline(index);
      break;
  }
}

// ---- replies

int FleetWrite::CardOfReply(const protocol::ParameterReply& reply) const {
  if (reply.CardMac) {
    if (const auto it = byMac_.find(MacKey(*reply.CardMac)); it != byMac_.end()) {
      return it->second;
    }
  }
  if (reply.CardIP) {
    if (const auto it = byIp_.find(IpKey(*reply.CardIP)); it != byIp_.end()) return it->second;
  }
  return -1;
}

FleetWrite::Routed FleetWrite::ParameterReplyArrived(const protocol::ParameterReply& reply,
                                                     const Ipv4& sender) {
  if (!running_) return {};
  const int index = CardOfReply(reply);
  if (index < 0) return {};
  const FleetCardState& state = states_[static_cast<std::size_t>(index)];
  if (!state.inFlight()) return {};
  const CardRun& run = runs_[static_cast<std::size_t>(index)];
  if (std::optional<std::string> why = OtherCardNamed(reply, run.identity)) {
    return {false, std::move(*why)};
  }
  if (std::optional<std::string> why = SenderNotTheCard(reply, sender, run.identity, target_)) {
    return {false, std::move(*why)};
  }
  switch (state.stage) {
    case CardStage::Reading:
      ReadAnswered(index, reply);
      break;
    case CardStage::Confirming:
      ConfirmingReply(index, reply);
      break;
    case CardStage::Searching:
      if (run.rediscovery == Rediscovery::Reading) FoundAgainReply(index, reply);
      break;
    case CardStage::Writing:
    case CardStage::Waiting:
      // Before the wait is over a reply may still carry the values the card had: taken as
      // the card's, not compared.
    case CardStage::Queued:
    case CardStage::Done:
      break;
  }
  return {true, {}};
}

void FleetWrite::ReadAnswered(int index, const protocol::ParameterReply& reply) {
  FleetCardState& state = states_[static_cast<std::size_t>(index)];
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  ClearDeadline(index);
  state.before = reply;
  run.written.reportedIp = reply.CardIP;
  if (reply.Config && !reply.Config->TwoByteForm) {
    run.written.reportedIpConfigMode = reply.Config->IpConfigMode;
  }
  if (reply.CardMac) Known(index, *reply.CardMac);
  if (reply.CardIP) run.identity.AddSender(*reply.CardIP);
  Result<CardWrite> values = values_(index, state.card, reply);
  if (!values) return Finish(index, CardEnding::Refused, values.error().message);
  if (!values->has_value()) return Finish(index, CardEnding::Unchanged);
  Write(index, **values);
}

void FleetWrite::ConfirmingReply(int index, const protocol::ParameterReply& reply) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  const protocol::WriteConfirmation::ReplyOutcome outcome = run.confirmation.ReplyReceived(reply);
  if (outcome == protocol::WriteConfirmation::ReplyOutcome::NotCompared) return;
  run.lastCompared = reply;
  run.answeredAt =
      reply.CardIP ? FromUtf8(DottedText(*reply.CardIP)) : FromUtf8(run.destination.host);
  if (outcome == protocol::WriteConfirmation::ReplyOutcome::Confirmed) {
    Finalize(index, WriteVerdict::Outcome::Confirmed);
  } else {
    Q_EMIT cardChanged(index);
  }
}

// ---- a card silent after its write

SilenceReason FleetWrite::WhySilent(int index) const {
  const CardRun& run = runs_[static_cast<std::size_t>(index)];
  if (!run.values) return SilenceReason::None;
  const protocol::ParameterSet& written = *run.values;
  if (written.IpConfigMode == protocol::kIpConfigDhcp &&
      run.written.reportedIpConfigMode != protocol::kIpConfigDhcp) {
    return SilenceReason::SwitchedToDhcp;
  }
  const std::optional<Ipv4> before =
      run.written.reportedIp ? run.written.reportedIp : KnownIp(run.written.ip);
  const bool moved = written.CardIP != before;
  if (moved && options_.localAddress && options_.localMask &&
      !SameSubnet(written.CardIP, *options_.localAddress, *options_.localMask)) {
    return SilenceReason::LeftTheSubnet;
  }
  return SilenceReason::None;
}

void FleetWrite::StartRediscovery(int index) {
  // The card is silent where it should be: it took a DHCP address, or left the subnet, and
  // answers a search by broadcast wherever it is now.
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  run.rediscovery = Rediscovery::Searching;
  ++searching_;
  Settle(index, CardStage::Searching);
  protocol::Destination everyone = protocol::DestinationFor(protocol::RequestKind::Search, false,
                                                            std::string_view(), std::string_view());
  everyone.port = options_.cardPort;
  Enqueue(index, Request::Search, everyone, protocol::SearchRequest());
}

void FleetWrite::DiscoveryReplyArrived(ByteView datagram, const Ipv4& sender) {
  if (searching_ == 0) return;
  const protocol::DiscoveryFields fields = protocol::DecodeDiscoveryFields(datagram);
  MacBytes mac{};
  Ipv4 ip{};
  if (!ParseMacText(fields.MacText, mac) || !ParseDotted(fields.IpText, ip)) return;
  const auto it = byMac_.find(MacKey(mac));
  if (it == byMac_.end()) return;
  const int index = it->second;
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  if (run.rediscovery != Rediscovery::Searching) return;
  // A card answers a search from its own address.
  if (sender != ip) {
    qCDebug(lcLedcardLink).noquote()
        << "a discovery reply naming" << FromUtf8(fields.MacText) << "came from"
        << FromUtf8(DottedText(sender)) << "and not from its address" << FromUtf8(fields.IpText);
    return;
  }
  ClearDeadline(index);
  --searching_;
  run.rediscovery = Rediscovery::Reading;
  run.foundAgain = true;
  run.answeredAt = FromUtf8(fields.IpText);
  // Read it where it answered: by MAC as before, or by IP at its new address.
  const FleetCard& card = states_[static_cast<std::size_t>(index)].card;
  if (card.byMac) {
    if (!options_.target.isEmpty()) run.destination.host = fields.IpText;
  } else {
    run.destination = protocol::DestinationFor(protocol::RequestKind::ReadOrWrite, false,
                                               std::string_view(), fields.IpText);
    run.destination.port = options_.cardPort;
  }
  run.identity.ip.reset();
  run.identity.AddSender(ip);
  Enqueue(index, Request::ReadWhereFound, run.destination,
          card.byMac ? protocol::ReadRequestByMac(run.selectMac) : protocol::ReadRequestByIp());
}

void FleetWrite::FoundAgainReply(int index, const protocol::ParameterReply& reply) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  if (!run.values) return;
  run.lastCompared = reply;
  run.foundAgainDifferences =
      protocol::FoundAgainDifferences(*run.values, run.confirmation.carriedDomain(), reply);
  Finalize(index, run.foundAgainDifferences.empty() ? WriteVerdict::Outcome::Confirmed
                                                    : WriteVerdict::Outcome::NotConfirmed);
}

// ---- endings

void FleetWrite::Settle(int index, CardStage stage) {
  states_[static_cast<std::size_t>(index)].stage = stage;
  Q_EMIT cardChanged(index);
}

void FleetWrite::Finalize(int index, WriteVerdict::Outcome outcome) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  WriteVerdict verdict;
  verdict.outcome = outcome;
  verdict.card = run.written;
  verdict.answeredAt = run.answeredAt;
  verdict.differences = run.rediscovery == Rediscovery::Reading
                            ? run.foundAgainDifferences
                            : run.confirmation.lastDifferences();
  verdict.lastReply = run.lastCompared;
  verdict.silence =
      outcome == WriteVerdict::Outcome::NoAnswer ? WhySilent(index) : SilenceReason::None;
  if (run.values) {
    verdict.writtenCardIp = run.values->CardIP;
    verdict.written = run.values;
  }
  verdict.localAddress = options_.localAddress;
  verdict.localMask = options_.localMask;
  verdict.foundAgain = run.foundAgain;
  qCDebug(lcLedcardLink).noquote()
      << "write to" << (verdict.card.ip.isEmpty() ? run.answeredAt : verdict.card.ip)
      << (outcome == WriteVerdict::Outcome::Confirmed      ? "confirmed"
          : outcome == WriteVerdict::Outcome::NotConfirmed ? "not confirmed"
                                                           : "not answered");
  states_[static_cast<std::size_t>(index)].verdict = std::move(verdict);
  switch (outcome) {
    case WriteVerdict::Outcome::Confirmed:
      return Finish(index, CardEnding::Confirmed);
    case WriteVerdict::Outcome::NotConfirmed:
      return Finish(index, CardEnding::NotConfirmed);
    case WriteVerdict::Outcome::NoAnswer:
      return Finish(index, CardEnding::NoAnswer);
  }
}

void FleetWrite::Finish(int index, CardEnding ending, std::string refusal) {
  FleetCardState& state = states_[static_cast<std::size_t>(index)];
  if (state.stage == CardStage::Done) return;
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  if (run.rediscovery == Rediscovery::Searching) {
    --searching_;
    run.rediscovery = Rediscovery::None;
  }
  ClearDeadline(index);
  state.stage = CardStage::Done;
  state.ending = ending;
  state.refusal = std::move(refusal);
  --inFlight_;
  const quint64 serial = runSerial_;
  Q_EMIT cardChanged(index);
  if (serial != runSerial_) return;
  Q_EMIT cardFinished(index);
  if (serial != runSerial_) return;
  Q_EMIT progress(summary());
  if (serial != runSerial_) return;
  BeginMore();
}

void FleetWrite::EndIfOver() {
  if (!running_ || beginning_ || inFlight_ > 0) return;
  if (!stopping_ && nextToBegin_ < states_.size()) return;
  for (std::size_t i = nextToBegin_; i < states_.size(); ++i) {
    states_[i].stage = CardStage::Done;
    states_[i].ending = CardEnding::NotBegun;
  }
  nextToBegin_ = states_.size();
  running_ = false;
  unicast_.queue.clear();
  broadcast_.queue.clear();
  for (const Wait wait : {kAnswer, kDelay, kMody, kRediscover}) TimerOf(wait).stop();
  tPace_.stop();
  const FleetSummary over = summary();
  qCDebug(lcLedcardLink).noquote()
      << "write of" << over.cards << "cards over:" << over.confirmed << "confirmed,"
      << over.notConfirmed << "not confirmed," << over.noAnswer << "not answered," << over.refused
      << "not written," << over.notBegun << "not begun";
  Q_EMIT finished(over);
}

}  // namespace ledcard::link
