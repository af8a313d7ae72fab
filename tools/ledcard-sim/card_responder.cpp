#include "card_responder.h"

#include "protocol/card_side.h"
#include "protocol/discovery.h"

namespace ledcard::sim {

namespace {

constexpr Ipv4 kLimitedBroadcast = {255, 255, 255, 255};

bool IsBroadcastFor(const protocol::ParameterSet& card, const Ipv4& destination) {
  if (destination == kLimitedBroadcast) return true;
  const std::uint32_t mask = ToNumber(card.SubnetMask);
  return ToNumber(destination) == (ToNumber(card.CardIP) | ~mask);
}

}  // namespace

std::vector<std::size_t> CardResponder::CardsReachedAt(const Ipv4& destination) const {
  if (cards_.size() == 1) return {0};
  std::vector<std::size_t> reached;
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const protocol::ParameterSet& card = cards_[i].Values;
    if (card.CardIP == destination || IsBroadcastFor(card, destination)) reached.push_back(i);
  }
  return reached;
}

std::vector<std::size_t> CardResponder::CardWithMac(const MacBytes& mac) const {
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    const protocol::ParameterSet& card = cards_[i].Values;
    // The firmware test is part of the match, so an old card with this MAC is passed over and the
    // search goes on; among several that match, the lowest index wins.
    if (card.CardMac == mac && protocol::UsesMacAddressing(card.FirmwareVersion)) return {i};
  }
  return {};
}

void CardResponder::AnswerRead(std::size_t index, Handled& handled) {
  EmulatedCard& card = cards_[index];
  // With staleReads at 2, the two reads after a write answer Before and the third answers Values.
  // Searches do not use up the count.
  const bool stale = card.StaleReadsLeft > 0;
  if (stale) --card.StaleReadsLeft;
  handled.replies.push_back(
      {index, protocol::EncodeParameterReply(stale ? card.Before : card.Values)});
}

void CardResponder::Forge(const protocol::DecodedWrite& write,
                          const std::vector<std::size_t>& reached, Handled& handled) {
  for (const std::size_t index : reached) {
    protocol::ParameterSet claimed = cards_[index].Values;
    protocol::ApplyWrite(claimed, write);  // the MAC stays the card's
    Bytes reply = protocol::EncodeParameterReply(claimed);
    handled.forged.push_back({index, reply});
    forgedReplies_[index] = std::move(reply);
  }
}

void CardResponder::StoreWrite(const protocol::DecodedWrite& write,
                               const std::vector<std::size_t>& reached, Handled& handled) {
  if (rules_.forge) Forge(write, reached, handled);
  if (rules_.ignoreWrites) {
    handled.outcome = Verdict::WriteIgnored;
    ++counters_.writesIgnored;
    return;
  }
  handled.outcome = Verdict::WriteStored;
  ++counters_.writesStored;
  for (const std::size_t index : reached) {
    EmulatedCard& card = cards_[index];
    card.Before = card.Values;
    card.StaleReadsLeft = rules_.staleReads;
    protocol::ApplyWrite(card.Values, write);
    handled.written.push_back(index);
  }
}

Handled CardResponder::Handle(ByteView datagram, const Ipv4& destination) {
  ++counters_.datagrams;
  const protocol::CardRequest request = protocol::ClassifyCardRequest(datagram);
  Handled handled;
  handled.kind = request.kind;

  std::vector<std::size_t> reached;
  switch (request.kind) {
    case protocol::CardRequestKind::Unknown:
      ++counters_.malformed;
      handled.outcome = Verdict::Malformed;
      return handled;
    case protocol::CardRequestKind::Search:
      ++counters_.searches;
      handled.outcome = Verdict::Answered;
      for (std::size_t i = 0; i < cards_.size(); ++i) {
        const EmulatedCard& card = cards_[i];
        handled.replies.push_back({i, protocol::EncodeDiscoveryReply(
                                          card.Model, card.Values.CardMac, card.Values.CardIP,
                                          card.Values.SubnetMask, card.Values.FirmwareVersion)});
      }
      return handled;
    case protocol::CardRequestKind::ReadByIp:
      reached = CardsReachedAt(destination);
      break;
    case protocol::CardRequestKind::ReadByMac:
      reached = CardWithMac(request.mac);
      break;
    case protocol::CardRequestKind::Write:
      reached = request.write->MacAddressing ? CardWithMac(request.write->SelectMac)
                                             : CardsReachedAt(destination);
      break;
  }

  if (reached.empty()) {
    ++counters_.notAddressed;
    handled.outcome = Verdict::NotAddressed;
    return handled;
  }
  if (request.kind == protocol::CardRequestKind::Write) {
    StoreWrite(*request.write, reached, handled);
    return handled;
  }
  ++counters_.reads;
  handled.outcome = Verdict::Answered;
  for (const std::size_t index : reached) {
    AnswerRead(index, handled);
    if (const auto forged = forgedReplies_.find(index); forged != forgedReplies_.end()) {
      handled.forged.push_back({index, forged->second});
    }
  }
  return handled;
}

}  // namespace ledcard::sim
