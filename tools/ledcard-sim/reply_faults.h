#pragma once
// Faults a card can show on the wire, chosen by a seeded generator so a run can be repeated:
// lost replies, and replies with foreign bytes around their frames.
#include <cstdint>
#include <random>

#include "protocol/bytes.h"

namespace ledcard::sim {

class ReplyFaults {
 public:
  ReplyFaults(double dropShare, bool garbage, std::uint32_t seed)
      : dropShare_(dropShare), garbage_(garbage), rng_(seed) {}

  // True for about dropShare of the calls (always for 1, never for 0).
  bool ShouldDrop();

  // With --garbage: one to three foreign bytes before, between and after the frames, and one
  // frame of a code no decoder knows, as long as the datagram stays within maxSize (so a
  // discovery reply stays a discovery reply). The foreign bytes never hold 0xA1, so they
  // start no frame: the tool must find exactly the card's frames. Unchanged otherwise.
  Bytes Apply(const Bytes& reply, std::size_t maxSize);

 private:
  Bytes Junk(std::size_t count);

  double dropShare_;
  bool garbage_;
  std::mt19937 rng_;
};

}  // namespace ledcard::sim
