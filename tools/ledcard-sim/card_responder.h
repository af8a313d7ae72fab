#pragma once
// What the cards do with one received datagram: which cards it reaches, what they store and
// what they answer. No sockets: the server hands in the bytes and the packet's destination.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "card_fleet.h"
#include "protocol/bytes.h"
#include "protocol/classify.h"

namespace ledcard::sim {

struct ResponderRules {
  int staleReads = 0;         // reads after a write answered with the values before it
  bool ignoreWrites = false;  // writes reach their card and are not stored
  // After a write, a forged parameter reply for each card it reached: the card's own MAC and
  // IP frames, and every frame holding the values written, as a card that stored the write
  // would answer (whether it stored it or not). Sent right after the write and again beside
  // each later read of that card (Handled::forged); the server sends them from elsewhere.
  bool forge = false;
};

struct CardReply {
  std::size_t card = 0;
  Bytes datagram;
};

enum class Verdict {
  Answered,      // a search or read; replies holds the answers
  NotAddressed,  // well formed, but no card it reaches takes it
  WriteStored,
  WriteIgnored,  // --ignore-writes
  Malformed,     // no request a card knows
};

struct Handled {
  protocol::CardRequestKind kind = protocol::CardRequestKind::Unknown;
  Verdict outcome = Verdict::Malformed;
  std::vector<CardReply> replies;
  std::vector<std::size_t> written;  // cards that stored the write; their IP may be new
  std::vector<CardReply> forged;     // with ResponderRules::forge: the forger's replies
};

struct ResponderCounters {
  long long datagrams = 0;
  long long searches = 0;
  long long reads = 0;
  long long writesStored = 0;
  long long writesIgnored = 0;
  long long notAddressed = 0;
  long long malformed = 0;
};

class CardResponder {
 public:
  CardResponder(std::vector<EmulatedCard>& cards, ResponderRules rules)
      : cards_(cards), rules_(rules) {}

  // A search reaches every card. A read by IP or an IP-addressed write reaches the one card
  // of a single-card emulator whatever the address, else the card whose IP is the
  // destination (every card, for a broadcast). A read by MAC or a MAC-addressed write
  // reaches the card with that MAC, if its firmware (version 54 and up) knows MAC requests.
  Handled Handle(ByteView datagram, const Ipv4& destination);

  const ResponderCounters& counters() const { return counters_; }

 private:
  std::vector<std::size_t> CardsReachedAt(const Ipv4& destination) const;
  std::vector<std::size_t> CardWithMac(const MacBytes& mac) const;
  void AnswerRead(std::size_t card, Handled& handled);
  void StoreWrite(const protocol::DecodedWrite& write, const std::vector<std::size_t>& reached,
                  Handled& handled);

  void Forge(const protocol::DecodedWrite& write, const std::vector<std::size_t>& reached,
             Handled& handled);

  std::vector<EmulatedCard>& cards_;
  ResponderRules rules_;
  ResponderCounters counters_;
  // With forge: what the forger answers for a card once a write reached it.
  std::unordered_map<std::size_t, Bytes> forgedReplies_;
};

}  // namespace ledcard::sim
