#pragma once
// Reads the datagrams queued on a UDP socket in batches, without waiting, into one buffer that
// is kept from batch to batch: a fleet answering a search in a burst costs one system call per
// batch (recvmmsg on Linux), not several per datagram. Elsewhere the batch is filled by a plain
// recvfrom loop.
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "net/datagram_port.h"

namespace ledcard::net {

class DatagramBatch {
 public:
  static constexpr std::size_t kCapacity = 64;

  enum class Outcome {
    Read,    // one datagram or more; fewer than kCapacity means the queue was emptied
    Empty,   // nothing was queued
    Failed,  // the socket reported an error; the next read may succeed
  };

  // `largestDatagram`: longer datagrams are taken off the queue and marked tooLarge.
  explicit DatagramBatch(std::size_t largestDatagram);
  ~DatagramBatch();
  DatagramBatch(const DatagramBatch&) = delete;
  DatagramBatch& operator=(const DatagramBatch&) = delete;

  Outcome ReadFrom(qintptr descriptor);

  std::size_t size() const { return count_; }
  bool full() const { return count_ == kCapacity; }
  // The datagrams of the last read not yet taken: a slice may end in the middle of a batch.
  bool hasUnread() const { return next_ < count_; }
  std::size_t TakeUnread() { return next_++; }
  // Forgets the last read, as when its socket is closed.
  void Discard() { count_ = next_ = 0; }
  // Datagram i of the last read; its bytes stay valid until the next read.
  ReceivedDatagram datagram(std::size_t i) const;
  bool tooLarge(std::size_t i) const;
  // The index of the interface the datagram arrived on; 0 when the system did not say.
  int interfaceIndex(std::size_t i) const;

 private:
  struct Storage;
  std::unique_ptr<Storage> storage_;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
};

// Asks the system to tell, with each datagram, the interface it arrived on.
bool EnableArrivalInterface(qintptr descriptor);
// Asks the system to tell nothing with each datagram: Qt's sockets ask for the interface and
// the hop limit, which the system would otherwise write beside every datagram of a burst.
void DisableArrivalDetails(qintptr descriptor);

}  // namespace ledcard::net
