#pragma once
// What the conversation with the cards needs of a transport: send one datagram to a
// destination, and hear every datagram that arrives, with its sender. The UDP endpoint is one;
// tests put an in-process card behind another, so the conversation runs without sockets.
#include <QString>
#include <cstdint>
#include <functional>

#include "protocol/bytes.h"
#include "protocol/destination.h"
#include "protocol/status.h"

namespace ledcard::net {

struct ReceivedDatagram {
  ByteView bytes;  // valid only while the receiver runs
  Ipv4 sender{};
  std::uint16_t senderPort = 0;
};

class DatagramPort {
 public:
  using Receiver = std::function<void(const ReceivedDatagram&)>;

  virtual ~DatagramPort() = default;

  // One datagram to the destination; a failure names what failed.
  virtual Status send(const protocol::Destination& destination, ByteView datagram) = 0;
  // Every datagram received, one at a time and in arrival order, on the owning thread. The
  // receiver may send, and may re-bind the transport.
  virtual void setReceiver(Receiver receiver) = 0;
  // The local address datagrams are sent from; empty when bound to all addresses.
  virtual QString localAddress() const = 0;
};

}  // namespace ledcard::net
