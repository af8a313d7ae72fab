#pragma once
// The tool's one UDP endpoint: bound to one local address and port 4400, sending requests to
// port 8800 of a card or of the broadcast address, and handing every received datagram, one
// at a time, to the thread that owns it.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>
#include <optional>

#include "net/datagram_batch.h"
#include "net/datagram_port.h"
#include "protocol/destination.h"
#include "protocol/status.h"

class QNetworkDatagram;
class QUdpSocket;

namespace ledcard::net {

class UdpEndpoint : public QObject, public DatagramPort {
  Q_OBJECT
 public:
  // Larger datagrams are dropped unread, as the card protocol never sends them.
  static constexpr qint64 kLargestDatagram = 8192;
  // Longest the endpoint hands datagrams on in one go before it lets the owning thread's
  // other events run; a fleet answering one search in a burst then never freezes a window.
  static constexpr int kDrainSliceMs = 4;
  // The kernel's receive buffer asked for on every socket, so that a fleet answering one
  // search in a burst loses nothing while the owning thread is busy.
  static constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;

  explicit UdpEndpoint(QObject* parent = nullptr);
  ~UdpEndpoint() override;

  // Remembers the binding (empty address: all local addresses) and opens the endpoint on it.
  // The port is the endpoint's own: another program bound to it (another ledcard program)
  // makes the bind fail with ErrorKind::PortInUse, "port 4400 is in use (another ledcard
  // program?)", with the port asked. Any other failure says why ("address 10.9.9.9 is not an
  // address of this host"). A failure leaves the endpoint closed; the binding is kept: the
  // next send opens it again.
  Status bind(const QString& localAddress, quint16 port);
  // Closes the endpoint and remembers the binding without opening it: the next bind() or
  // send opens it there.
  void CloseAndRebindTo(const QString& localAddress, quint16 port);
  void close();
  bool isOpen() const;
  QString localAddress() const override { return localAddress_; }
  quint16 localPort() const { return localPort_; }

  // One datagram to the destination. Sets the broadcast permission as the destination says
  // (only when it differs), opens the endpoint first when it is closed, resolves dotted text,
  // "LOCALHOST" (any case) and host names. A failure names what failed.
  Status send(const protocol::Destination& destination, ByteView datagram) override;
  Status send(const protocol::Destination& destination, const QByteArray& datagram);
  void setReceiver(Receiver receiver) override { receiver_ = std::move(receiver); }

  // The socket's broadcast permission as the system reports it; nothing while closed.
  std::optional<bool> broadcastPermission() const;
  // True while the receive-only broadcast socket is open beside the bound one.
  bool hearsLimitedBroadcast() const { return broadcastSocket_ != nullptr; }

 private:
  Status Open();
  void OpenBroadcastListener(const QHostAddress& chosen);
  // Both sockets are read when the owning thread's event loop comes round again.
  void DrainSoon();
  void DrainBoth();
  // At most one slice of one socket. `awaitsQtRead`: Qt signalled readyRead and hears the
  // socket again only after a read of its own.
  void Drain(QUdpSocket& socket, DatagramBatch& batch, bool onlyChosenAdapter, bool& awaitsQtRead);
  // Whether a datagram that arrived on the interface is handed on at all.
  bool heard(int interfaceIndex, bool onlyChosenAdapter) const;
  void HandOn(const QNetworkDatagram& datagram, bool onlyChosenAdapter);
  bool setBroadcastPermission(bool enabled);
  void Discard(std::unique_ptr<QUdpSocket>& socket);

  Receiver receiver_;
  std::unique_ptr<QUdpSocket> socket_;
  // Receive-only socket on 255.255.255.255:port: a socket bound to one address does not see
  // datagrams sent to the limited broadcast address, and cards on another subnet answer so.
  std::unique_ptr<QUdpSocket> broadcastSocket_;
  QString localAddress_;
  quint16 localPort_ = 4400;
  int chosenInterfaceIndex_ = 0;
  std::optional<bool> broadcastPermission_;
  // Counts openings and closings: the receiver may re-bind the endpoint,
  // and the drain that called it must then stop touching the socket it was reading.
  quint64 generation_ = 0;
  bool draining_ = false;
  bool drainDeferred_ = false;
  QTimer drainTimer_;
  bool boundAwaitsQtRead_ = false;
  bool broadcastAwaitsQtRead_ = false;
  // Each socket is read into its own buffer, kept from batch to batch.
  DatagramBatch boundBatch_{static_cast<std::size_t>(kLargestDatagram)};
  DatagramBatch broadcastBatch_{static_cast<std::size_t>(kLargestDatagram)};
};

}  // namespace ledcard::net
