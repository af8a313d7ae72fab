/*
 * Decides which replies get lost and mixes foreign bytes into the others. Apply cuts a reply into
 * its frames and rebuilds it with junk in the gaps, within a size limit. All choices draw on one
 * generator, so a run repeats only if the calls come in the same order.
 */
#include "reply_faults.h"

#include <vector>

#include "protocol/frames.h"

namespace ledcard::sim {

namespace {

constexpr std::uint8_t kForeignCode = 0x7E;  // in no reply table

// The reply's frames, as the encoder lays them back to back.
std::vector<ByteView> Frames(const Bytes& reply) {
  std::vector<ByteView> frames;
  std::size_t position = 0;
  while (position + 3 < reply.size()) {
    // The third byte is the payload length and the other four bytes are framing: a length of 2
    // makes a frame of 6 bytes.
    const std::size_t size = std::size_t{reply[position + 2]} + 4;
    if (position + size > reply.size()) break;
    frames.push_back(ByteView(reply).subspan(position, size));
    position += size;
  }
  return frames;
}

}  // namespace

bool ReplyFaults::ShouldDrop() {
  if (dropShare_ <= 0.0) return false;
  if (dropShare_ >= 1.0) return true;
  return std::bernoulli_distribution(dropShare_)(rng_);
}

Bytes ReplyFaults::Junk(std::size_t count) {
  std::uniform_int_distribution<int> byte(0, 254);
  Bytes junk;
  for (std::size_t i = 0; i < count; ++i) {
    int value = byte(rng_);
    // The draw covers 255 values and skips the start byte by shifting: 160 stays, 161 becomes 162,
    // 254 becomes 255.
    if (value >= protocol::kFrameStart) ++value;  // every byte but 0xA1
    junk.push_back(static_cast<std::uint8_t>(value));
  }
  return junk;
}

Bytes ReplyFaults::Apply(const Bytes& reply, std::size_t maxSize) {
  if (!garbage_ || reply.size() >= maxSize) return reply;
  const std::vector<ByteView> frames = Frames(reply);
  std::size_t room = maxSize - reply.size();

  const Bytes foreignPayload = Junk(2);
  const std::size_t foreignSize = foreignPayload.size() + 4;
  const bool withForeign = room >= foreignSize;
  // The foreign frame's room is set aside before any junk is added. With 10 bytes free, its 6
  // leave 4 for junk over all gaps.
  if (withForeign) room -= foreignSize;
  const std::size_t foreignGap = std::uniform_int_distribution<std::size_t>(0, frames.size())(rng_);

  std::uniform_int_distribution<std::size_t> junkLength(1, 3);
  Bytes out;
  out.reserve(maxSize);
  for (std::size_t gap = 0; gap <= frames.size(); ++gap) {
    // Once room is used up, the count is 0 and the remaining frames are copied without junk.
    const std::size_t count = std::min(junkLength(rng_), room);
    room -= count;
    const Bytes junk = Junk(count);
    out.insert(out.end(), junk.begin(), junk.end());
    if (withForeign && gap == foreignGap) protocol::AppendFrame(out, kForeignCode, foreignPayload);
    if (gap < frames.size()) out.insert(out.end(), frames[gap].begin(), frames[gap].end());
  }
  return out;
}

}  // namespace ledcard::sim
