#include "support/in_process_cards.h"

#include "protocol/frames.h"

namespace ledcard::testsupport {

// The responder is built from cards_, not from the moved-from parameter, so cards_ has to stay
// declared before responder_.
InProcessCards::InProcessCards(std::vector<sim::EmulatedCard> cards, sim::ResponderRules rules,
                               QString localAddress)
    : cards_(std::move(cards)), responder_(cards_, rules), localAddress_(std::move(localAddress)) {}

Status InProcessCards::send(const protocol::Destination& destination, ByteView datagram) {
  sent_.push_back(Sent{destination, Bytes(datagram.begin(), datagram.end())});
  if (!failure_.empty()) return Error{ErrorKind::Network, std::string(), failure_};
  Ipv4 to{};
  if (!ParseDotted(destination.host, to)) {
    return Error{ErrorKind::Network, std::string(), "cannot resolve " + destination.host};
  }
  constexpr Ipv4 kBroadcast = {255, 255, 255, 255};
  // An unreachable address returns before the responder sees the request, so it is not counted
  // there, yet the sender is told that the send succeeded.
  if (to != kBroadcast && reachable_ && !reachable_(to)) return Status::Done();
  const sim::Handled handled = responder_.Handle(datagram, to);
  // Silence comes after Handle, so the cards still act on the request and only their answers are
  // dropped.
  if (silent_) return Status::Done();
  for (const sim::CardReply& reply : handled.replies) {
    pending_.push_back(Arrival{reply.datagram, cards_[reply.card].Values.CardIP});
  }
  return Status::Done();
}

int InProcessCards::Deliver() {
  int delivered = 0;
  // Answers may cause new requests, whose answers wait for the next call.
  std::deque<Arrival> now;
  // Swapping empties the queue before the first receiver call, so a receiver that sends again
  // cannot disturb this loop.
  now.swap(pending_);
  for (const Arrival& arrival : now) {
    if (receiver_) {
      receiver_(net::ReceivedDatagram{arrival.datagram, arrival.sender, protocol::kDevicePort});
    }
    ++delivered;
  }
  return delivered;
}

void InProcessCards::Inject(Bytes datagram, const Ipv4& sender) {
  pending_.push_back(Arrival{std::move(datagram), sender});
}

sim::EmulatedCard DefaultCard(const Ipv4& ip, const MacBytes& mac, int version) {
  sim::FleetLayout layout;
  layout.cards = 1;
  layout.versions = {version};
  layout.firstIp = ip;
  layout.mask = {255, 255, 255, 0};
  layout.firstMac = mac;
  Result<std::vector<sim::EmulatedCard>> fleet = sim::MakeFleet(layout);
  return fleet.value().at(0);
}

link::ConversationTiming UnpacedTiming() {
  link::ConversationTiming timing;
  timing.unicastPaceUs = 0;
  timing.broadcastPaceUs = 0;
  return timing;
}

}  // namespace ledcard::testsupport
