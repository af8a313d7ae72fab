// The write: the request, the wait (tDelay), up to three confirming reads (tMody) and the
// verdict, all for the card the write went to. The rules of the comparison and the count of
// reads are protocol::WriteConfirmation's; this file turns them into timers and signals, and
// looks for a card that fell silent because the write moved it.
#include "link/card_conversation.h"
#include "link/link_log.h"
#include "net/qt_bytes.h"
#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/write_check.h"
#include "protocol/write_request.h"

namespace ledcard::link {

namespace {

constexpr int kDhcpConfiguration = 1;

bool SameSubnet(const Ipv4& a, const Ipv4& b, const Ipv4& mask) {
  for (std::size_t i = 0; i < mask.size(); ++i) {
    if ((a[i] & mask[i]) != (b[i] & mask[i])) return false;
  }
  return true;
}

}  // namespace

Status CardConversation::SubmitWrite(const protocol::ParameterSet& values) {
  const Result<Bytes> request =
      protocol::BuildWriteRequest(values, state_.UseMacAddressing, state_.SelectedDeviceMAC);
  if (!request) return request.error();
  state_.WriteAcknowledged = false;
  state_.ConfirmQueryCount = 0;
  const protocol::Destination destination = ReadOrWriteDestination();
  if (!Send(Request::Write, destination, *request)) return Status::Done();

  StopWriteTimers();
  WrittenCard card;
  card.ip = state_.SelectedDeviceIP;
  card.selectMac = state_.SelectedDeviceMAC;
  card.byMac = state_.UseMacAddressing;
  card.knownMac = card.byMac ? std::optional<MacBytes>(state_.SelectedDeviceMAC) : selected_.mac;
  card.target = state_.TargetIP;
  card.reportedIp = selectedReportedIp_;
  card.reportedIpConfigMode = selectedReportedIpConfigMode_;
  writtenCard_ = card;
  written_ = CardIdentity{card.knownMac, card.byMac ? std::nullopt : KnownIp(card.ip)};
  confirmDestination_ = destination;
  answeredAt_.clear();
  lastComparedReply_.reset();
  foundAgainDifferences_.clear();
  rediscovery_ = Rediscovery::None;
  foundAgain_ = false;

  confirmation_.WriteSent(values, values.ServerByDomain);
  MirrorConfirmation();
  const int waitMs = values.ServerByDomain ? timing_.writeWaitWithDomainMs : timing_.writeWaitMs;
  writeWaitDeadline_ = QDeadlineTimer(waitMs, Qt::PreciseTimer);
  tDelay_.start(waitMs);
  Q_EMIT writeSent(card.ip, waitMs);
  return Status::Done();
}

void CardConversation::StopWriteTimers() {
  tDelay_.stop();
  tMody_.stop();
  tRediscover_.stop();
}

void CardConversation::tDelayTimer() {
  tDelay_.stop();
  confirmation_.DelayElapsed();
  MirrorConfirmation();
  if (!writtenCard_) return;

  // A card whose IP the write changed answers at its new address from now on. The address is
  // the one written, not what the editor shows now: a reply during the wait rewrites the
  // editor with the card's old values.
  const QString oldIp = writtenCard_->ip;
  QString newIp = oldIp;
  const std::optional<Ipv4> written = confirmation_.expectedCardIp();
  const std::optional<Ipv4> before =
      writtenCard_->reportedIp ? writtenCard_->reportedIp : KnownIp(oldIp);
  if (written && written != before) {
    newIp = FromUtf8(DottedText(*written));
    const bool broadcastByMac = writtenCard_->byMac && writtenCard_->target.isEmpty();
    if (!broadcastByMac) confirmDestination_.host = newIp.toStdString();
    if (!writtenCard_->byMac) written_.ip = KnownIp(newIp);
    if (state_.SelectedDeviceIP == oldIp) {
      state_.SelectedDeviceIP = newIp;
      if (selected_.ip) selected_.ip = KnownIp(newIp);
    }
  }
  Q_EMIT writeWaitOver(oldIp, newIp);
  SendConfirmingRead();
  tMody_.start();
}

void CardConversation::SendConfirmingRead() {
  if (!writtenCard_) return;
  SendRead(confirmDestination_, writtenCard_->byMac, writtenCard_->selectMac);
  Q_EMIT confirmingReadSent(confirmation_.confirmQueryCount() + 1,
                            protocol::WriteConfirmation::kConfirmingReads);
}

void CardConversation::tModyTimer() {
  const protocol::WriteConfirmation::TickAction action = confirmation_.Tick();
  MirrorConfirmation();
  switch (action) {
    case protocol::WriteConfirmation::TickAction::Query:
      SendConfirmingRead();
      break;
    case protocol::WriteConfirmation::TickAction::Failed:
      tMody_.stop();
      if (!writtenCard_) break;
      if (!confirmation_.anyReplyCompared() && WhySilent() != SilenceReason::None &&
          writtenCard_->knownMac) {
        StartRediscovery();
        break;
      }
      FinishWrite(confirmation_.anyReplyCompared() ? WriteVerdict::Outcome::NotConfirmed
                                                   : WriteVerdict::Outcome::NoAnswer);
      break;
    case protocol::WriteConfirmation::TickAction::None:
      tMody_.stop();
      break;
  }
}

SilenceReason CardConversation::WhySilent() const {
  const std::optional<protocol::ParameterSet>& written = confirmation_.written();
  if (!written || !writtenCard_) return SilenceReason::None;
  const WrittenCard& card = *writtenCard_;
  if (written->IpConfigMode == kDhcpConfiguration &&
      card.reportedIpConfigMode != kDhcpConfiguration) {
    return SilenceReason::SwitchedToDhcp;
  }
  const std::optional<Ipv4> before = card.reportedIp ? card.reportedIp : KnownIp(card.ip);
  const bool moved = written->CardIP != before;
  if (moved && localAddress_ && localMask_ &&
      !SameSubnet(written->CardIP, *localAddress_, *localMask_)) {
    return SilenceReason::LeftTheSubnet;
  }
  return SilenceReason::None;
}

void CardConversation::StartRediscovery() {
  // The card is silent where it should be: it took a DHCP address, or left the subnet, and
  // answers a search by broadcast wherever it is now.
  rediscovery_ = Rediscovery::Searching;
  if (!Send(Request::Search, SearchDestination(std::string_view()), protocol::SearchRequest())) {
    FinishWrite(WriteVerdict::Outcome::NoAnswer);
    return;
  }
  tRediscover_.start(timing_.rediscoveryMs);
}

void CardConversation::HandleRediscoveryReply(ByteView datagram) {
  if (!writtenCard_ || !writtenCard_->knownMac) return;
  const protocol::DiscoveryFields fields = protocol::DecodeDiscoveryFields(datagram);
  if (fields.MacText != MacText(*writtenCard_->knownMac) || fields.IpText.empty()) return;
  tRediscover_.stop();
  rediscovery_ = Rediscovery::Reading;
  foundAgain_ = true;
  answeredAt_ = FromUtf8(fields.IpText);
  // Read it where it answered: by MAC as before, or by IP at its new address.
  if (writtenCard_->byMac) {
    if (!writtenCard_->target.isEmpty()) confirmDestination_.host = fields.IpText;
  } else {
    confirmDestination_ = protocol::DestinationFor(protocol::RequestKind::ReadOrWrite, false,
                                                   std::string_view(), fields.IpText);
    confirmDestination_.port = cardPort_;
  }
  written_.ip.reset();
  SendRead(confirmDestination_, writtenCard_->byMac, writtenCard_->selectMac);
  tRediscover_.start(timing_.confirmIntervalMs);
}

void CardConversation::CompareFoundAgain(const protocol::ParameterReply& reply) {
  const std::optional<protocol::ParameterSet>& written = confirmation_.written();
  if (!written) return;
  lastComparedReply_ = reply;
  foundAgainDifferences_ =
      protocol::WriteDifferences(*written, confirmation_.carriedDomain(), reply);
  // Found again after it took a DHCP address: its address, mask and gateway (and its DNS
  // server, unless set by hand) are the DHCP server's, not the ones written.
  if (written->IpConfigMode == kDhcpConfiguration) {
    std::erase_if(foundAgainDifferences_, [&](const protocol::FieldDifference& d) {
      return d.field == "CardIP" || d.field == "SubnetMask" || d.field == "Gateway" ||
             (d.field == "DnsServer" && !written->DnsManual);
    });
  }
  const bool confirmed = foundAgainDifferences_.empty();
  state_.WriteAcknowledged = confirmed;
  FinishWrite(confirmed ? WriteVerdict::Outcome::Confirmed : WriteVerdict::Outcome::NotConfirmed);
}

void CardConversation::tRediscoverTimer() {
  tRediscover_.stop();
  if (rediscovery_ == Rediscovery::None) return;
  FinishWrite(WriteVerdict::Outcome::NoAnswer);
}

void CardConversation::FinishWrite(WriteVerdict::Outcome outcome) {
  StopWriteTimers();
  if (!writtenCard_) return;
  WriteVerdict verdict;
  verdict.outcome = outcome;
  verdict.card = *writtenCard_;
  verdict.answeredAt = answeredAt_;
  verdict.differences = rediscovery_ == Rediscovery::Reading ? foundAgainDifferences_
                                                             : confirmation_.lastDifferences();
  verdict.lastReply = lastComparedReply_;
  verdict.silence = outcome == WriteVerdict::Outcome::NoAnswer ? WhySilent() : SilenceReason::None;
  if (const auto& written = confirmation_.written()) verdict.writtenCardIp = written->CardIP;
  verdict.localAddress = localAddress_;
  verdict.localMask = localMask_;
  verdict.foundAgain = foundAgain_;
  writtenCard_.reset();
  written_ = CardIdentity{};
  rediscovery_ = Rediscovery::None;
  qCDebug(lcLedcardLink).noquote()
      << "write to" << verdict.card.ip
      << (outcome == WriteVerdict::Outcome::Confirmed      ? "confirmed"
          : outcome == WriteVerdict::Outcome::NotConfirmed ? "not confirmed"
                                                           : "not answered");
  if (outcome == WriteVerdict::Outcome::Confirmed) {
    Q_EMIT writeConfirmed(verdict);
  } else {
    Q_EMIT writeNotConfirmed(verdict);
  }
}

}  // namespace ledcard::link
