#pragma once
// Emulated cards behind a datagram port, in the test's own process: what the conversation
// sends reaches the emulator's card side at once, and the cards' answers come back when the
// test delivers them. No socket, no timing: a test sees every datagram and decides when the
// answers arrive, and may slip in datagrams of its own (another card's, a forger's).
#include <QString>
#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "card_fleet.h"
#include "card_responder.h"
#include "link/conversation_types.h"
#include "net/datagram_port.h"

namespace ledcard::testsupport {

class InProcessCards : public net::DatagramPort {
 public:
  struct Sent {
    protocol::Destination destination;
    Bytes datagram;
  };

  explicit InProcessCards(std::vector<sim::EmulatedCard> cards, sim::ResponderRules rules = {},
                          QString localAddress = QStringLiteral("127.0.0.1"));

  Status send(const protocol::Destination& destination, ByteView datagram) override;
  void setReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }
  QString localAddress() const override { return localAddress_; }

  // Hands the answers queued so far to the receiver, in order; returns how many.
  int Deliver();
  // Drops the answers queued so far (lost on the way).
  void Lose() { pending_.clear(); }
  // The answers queued so far arrive in the reverse order of their requests.
  void Reverse() { std::reverse(pending_.begin(), pending_.end()); }
  // A datagram from `sender` as if it had arrived, queued behind the cards' answers.
  void Inject(Bytes datagram, const Ipv4& sender);
  // Every send fails with this text from now on (empty: sends work again).
  void FailSends(std::string reason) { failure_ = std::move(reason); }
  // Cards stop answering (the requests still reach them and are counted).
  void SetSilent(bool silent) { silent_ = silent; }
  // Unicast requests to an address this says no to are lost on the way, as to a subnet the
  // host has no route to; broadcasts reach every card.
  void SetReachable(std::function<bool(const Ipv4&)> reachable) {
    reachable_ = std::move(reachable);
  }

  std::vector<sim::EmulatedCard>& cards() { return cards_; }
  const std::vector<Sent>& sent() const { return sent_; }
  std::size_t pending() const { return pending_.size(); }
  const sim::ResponderCounters& counters() const { return responder_.counters(); }

 private:
  struct Arrival {
    Bytes datagram;
    Ipv4 sender{};
  };

  std::vector<sim::EmulatedCard> cards_;
  sim::CardResponder responder_;
  QString localAddress_;
  Receiver receiver_;
  std::deque<Arrival> pending_;
  std::vector<Sent> sent_;
  std::string failure_;
  bool silent_ = false;
  std::function<bool(const Ipv4&)> reachable_;
};

// One card of the emulator's default fleet layout: 64x32 dual colour, manual IP and DNS.
sim::EmulatedCard DefaultCard(const Ipv4& ip, const MacBytes& mac, int version);

// The conversation's timings over in-process cards: a write's requests go out unpaced, each at
// once, so that a test sees them as soon as it asks.
link::ConversationTiming UnpacedTiming();

// A clock that stands still: only the calls of the timers' handlers move a write's time on, so
// that cards written in one step share their deadlines.
inline qint64 StillClock() { return 0; }

}  // namespace ledcard::testsupport
