/*
 * Takes queued UDP datagrams off a socket into fixed slots of a buffer that is allocated once.
 * ReadFrom discards the previous batch, fills slots and entries from index 0 and sets count_,
 * which bounds what belongs to the current read. The accessors look into that storage without
 * checking the index, so callers stay below size(). Linux fills a batch with recvmmsg; elsewhere a
 * recvfrom loop does, and the arrival interface stays 0.
 */
#include "net/datagram_batch.h"

#include <array>
#include <cstring>

#ifdef Q_OS_WIN
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>
#endif

namespace ledcard::net {
namespace {

Ipv4 AddressOf(const sockaddr_in& from) {
  const std::uint32_t value = ntohl(from.sin_addr.s_addr);
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

#ifdef Q_OS_LINUX
// Room for the arrival interface and whatever else the socket was asked to report.
constexpr std::size_t kControlBytes = 128;

// Walks the control messages the system wrote beside the datagram. Interfaces are numbered from 1,
// which leaves 0 free for "not reported".
int ArrivalInterface(const msghdr& header) {
  for (const cmsghdr* c = CMSG_FIRSTHDR(&header); c != nullptr;
       c = CMSG_NXTHDR(const_cast<msghdr*>(&header), const_cast<cmsghdr*>(c))) {
    if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
      in_pktinfo info{};
      // Copied out because the control data is not promised to be aligned for in_pktinfo.
      std::memcpy(&info, CMSG_DATA(c), sizeof(info));
      return info.ipi_ifindex;
    }
  }
  return 0;
}
#endif

}  // namespace

// Index i names the same datagram in every array here and in the byte buffer. With a largest
// datagram of 1000, slots are 1001 bytes and slot 2 starts at byte 2002.
struct DatagramBatch::Storage {
  struct Entry {
    std::size_t length = 0;
    Ipv4 sender{};
    std::uint16_t senderPort = 0;
    int interfaceIndex = 0;
    bool tooLarge = false;
  };

  explicit Storage(std::size_t largest)
      // One byte more than the largest accepted datagram tells a longer one apart; the bytes are
      // left uninitialised, so that only the pages datagrams are written to are ever touched.
      : slotBytes(largest + 1),
        largestDatagram(largest),
        bytes(new std::uint8_t[kCapacity * slotBytes]) {}

  std::uint8_t* slot(std::size_t i) const { return bytes.get() + i * slotBytes; }

  // Must stay declared before bytes: members are initialised in declaration order, and the
  // allocation size uses slotBytes.
  std::size_t slotBytes;
  std::size_t largestDatagram;
  std::unique_ptr<std::uint8_t[]> bytes;
  std::array<Entry, kCapacity> entries{};
  std::array<sockaddr_in, kCapacity> senders{};
#ifdef Q_OS_LINUX
  std::array<mmsghdr, kCapacity> headers{};
  std::array<iovec, kCapacity> vectors{};
  alignas(cmsghdr) std::array<std::array<char, kControlBytes>, kCapacity> control{};
#endif
};

DatagramBatch::DatagramBatch(std::size_t largestDatagram)
    : storage_(std::make_unique<Storage>(largestDatagram)) {}

// Defined here, where Storage is complete, because unique_ptr needs the full type to delete it.
DatagramBatch::~DatagramBatch() = default;

#ifdef Q_OS_LINUX

DatagramBatch::Outcome DatagramBatch::ReadFrom(qintptr descriptor) {
  Discard();
  Storage& s = *storage_;
  for (std::size_t i = 0; i < kCapacity; ++i) {
    // The system writes the lengths back: every read starts from the full sizes.
    s.vectors[i] = iovec{s.slot(i), s.slotBytes};
    msghdr& header = s.headers[i].msg_hdr;
    header.msg_name = &s.senders[i];
    header.msg_namelen = sizeof(sockaddr_in);
    header.msg_iov = &s.vectors[i];
    header.msg_iovlen = 1;
    header.msg_control = s.control[i].data();
    header.msg_controllen = kControlBytes;
    header.msg_flags = 0;
  }
  int received = -1;
  // A signal can interrupt the call before anything is read; it is then simply repeated.
  do {
    received = ::recvmmsg(static_cast<int>(descriptor), s.headers.data(), kCapacity, MSG_DONTWAIT,
                          nullptr);
  } while (received < 0 && errno == EINTR);
  // count_ is still 0 from Discard on both of these paths, so no stale entry can be taken.
  if (received < 0)
    return errno == EAGAIN || errno == EWOULDBLOCK ? Outcome::Empty : Outcome::Failed;
  count_ = static_cast<std::size_t>(received);
  for (std::size_t i = 0; i < count_; ++i) {
    const mmsghdr& message = s.headers[i];
    Storage::Entry& entry = s.entries[i];
    entry.length = message.msg_len;
    // With a limit of 1000, a datagram of 1000 bytes passes, one of 1001 fills the slot and is
    // caught by its length, and a longer one is also flagged as truncated.
    entry.tooLarge =
        (message.msg_hdr.msg_flags & MSG_TRUNC) != 0 || entry.length > s.largestDatagram;
    entry.sender = AddressOf(s.senders[i]);
    entry.senderPort = ntohs(s.senders[i].sin_port);
    entry.interfaceIndex = ArrivalInterface(message.msg_hdr);
  }
  return count_ > 0 ? Outcome::Read : Outcome::Empty;
}

// The system then adds the IP_PKTINFO message that ArrivalInterface searches for.
bool EnableArrivalInterface(qintptr descriptor) {
  const int on = 1;
  return ::setsockopt(static_cast<int>(descriptor), IPPROTO_IP, IP_PKTINFO, &on, sizeof(on)) == 0;
}

// Call this before EnableArrivalInterface, not after, since it switches IP_PKTINFO off too. A
// refused option is ignored and the other is still tried.
void DisableArrivalDetails(qintptr descriptor) {
  const int off = 0;
  for (const int option : {IP_PKTINFO, IP_RECVTTL}) {
    (void)::setsockopt(static_cast<int>(descriptor), IPPROTO_IP, option, &off, sizeof(off));
  }
}

#else

DatagramBatch::Outcome DatagramBatch::ReadFrom(qintptr descriptor) {
  Discard();
  Storage& s = *storage_;
  // count_ is also the next free slot. It advances only once an entry is complete, so a continue
  // reads into the same slot again.
  while (count_ < kCapacity) {
    const std::size_t i = count_;
#ifdef Q_OS_WIN
    int fromLength = sizeof(sockaddr_in);
    // No flag asks for a non-blocking read here, so the descriptor must already be non-blocking;
    // otherwise the read after the last datagram would wait.
    const int length = ::recvfrom(static_cast<SOCKET>(descriptor),
                                  reinterpret_cast<char*>(s.slot(i)), static_cast<int>(s.slotBytes),
                                  0, reinterpret_cast<sockaddr*>(&s.senders[i]), &fromLength);
    bool truncated = false;
    if (length < 0) {
      const int error = WSAGetLastError();
      if (error == WSAEWOULDBLOCK) break;
      // An earlier send's "port unreachable" is reported on this read; the queue goes on.
      if (error == WSAECONNRESET) continue;
      // Datagrams already read are still reported as Read; Failed is returned only for an empty
      // batch.
      if (error != WSAEMSGSIZE) return count_ > 0 ? Outcome::Read : Outcome::Failed;
      truncated = true;
    }
#else
    socklen_t fromLength = sizeof(sockaddr_in);
    const ssize_t length =
        ::recvfrom(static_cast<int>(descriptor), s.slot(i), s.slotBytes, MSG_DONTWAIT,
                   reinterpret_cast<sockaddr*>(&s.senders[i]), &fromLength);
    // recvfrom cuts an overlong datagram to the slot without an error here. Its length is then
    // slotBytes, one above the limit, so the check below catches it without a flag.
    const bool truncated = false;
    if (length < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) break;
      return count_ > 0 ? Outcome::Read : Outcome::Failed;
    }
#endif
    Storage::Entry& entry = s.entries[i];
    // On truncation length holds the error result, so the full slot size stands in for it.
    entry.length = truncated ? s.slotBytes : static_cast<std::size_t>(length);
    entry.tooLarge = truncated || entry.length > s.largestDatagram;
    entry.sender = AddressOf(s.senders[i]);
    entry.senderPort = ntohs(s.senders[i].sin_port);
    entry.interfaceIndex = 0;
    ++count_;
  }
  return count_ > 0 ? Outcome::Read : Outcome::Empty;
}

bool EnableArrivalInterface(qintptr) { return false; }

void DisableArrivalDetails(qintptr) {}

#endif

// A datagram marked too large gets an empty view but keeps its sender and port.
ReceivedDatagram DatagramBatch::datagram(std::size_t i) const {
  const Storage::Entry& entry = storage_->entries[i];
  return ReceivedDatagram{ByteView(storage_->slot(i), entry.tooLarge ? 0 : entry.length),
                          entry.sender, entry.senderPort};
}

bool DatagramBatch::tooLarge(std::size_t i) const { return storage_->entries[i].tooLarge; }

int DatagramBatch::interfaceIndex(std::size_t i) const {
  return storage_->entries[i].interfaceIndex;
}

}  // namespace ledcard::net
