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

#include "protocol/destination.h"

class QNetworkDatagram;
class QUdpSocket;

namespace ledcard::net {

class UdpEndpoint : public QObject {
  Q_OBJECT
 public:
  // Larger datagrams are dropped unread, as the card protocol never sends them.
  static constexpr qint64 kLargestDatagram = 8192;
  // Longest the endpoint hands datagrams on in one go before it lets the owning thread's
  // other events run; a fleet answering one search in a burst then never freezes a window.
  static constexpr int kDrainSliceMs = 4;

  explicit UdpEndpoint(QObject* parent = nullptr);
  ~UdpEndpoint() override;

  // Remembers the binding (empty address: all local addresses) and opens the endpoint on it.
  // A failure leaves the endpoint closed; the text says why ("address 10.9.9.9 is not an
  // address of this host", "port 4400 is in use (...)"). The binding is kept: the next send
  // opens it again.
  std::optional<QString> bind(const QString& localAddress, quint16 port);
  void close();
  bool isOpen() const;
  QString localAddress() const { return localAddress_; }
  quint16 localPort() const { return localPort_; }

  // One datagram to the destination. Sets the broadcast permission as the destination says
  // (only when it differs), opens the endpoint first when it is closed, resolves dotted text,
  // "LOCALHOST" (any case) and host names. Nothing on success; otherwise what failed.
  std::optional<QString> send(const protocol::Destination& destination, const QByteArray& datagram);

  // The socket's broadcast permission as the system reports it; nothing while closed.
  std::optional<bool> broadcastPermission() const;
  // True while the receive-only broadcast socket is open beside the bound one.
  bool hearsLimitedBroadcast() const { return broadcastSocket_ != nullptr; }

  // Asks the kernel for a receive buffer this large, so that a fleet answering one search in
  // a burst loses nothing. Applied to every socket the endpoint opens.
  void setReceiveBufferSize(int bytes) { receiveBufferSize_ = bytes; }

 Q_SIGNALS:
  // One signal per datagram, in arrival order, on the owning thread.
  void datagramReceived(const QByteArray& datagram);

 private:
  std::optional<QString> open();
  void openBroadcastListener(const QHostAddress& chosen);
  // Both sockets are read when the owning thread's event loop comes round again.
  void drainSoon();
  void drainBoth();
  // At most one slice of one socket; `signalled`: readyRead came since its last read.
  void drain(QUdpSocket& socket, bool onlyChosenAdapter, bool signalled);
  void handOn(const QNetworkDatagram& datagram, bool onlyChosenAdapter);
  bool setBroadcastPermission(bool enabled);
  void discard(std::unique_ptr<QUdpSocket>& socket);

  std::unique_ptr<QUdpSocket> socket_;
  // Receive-only socket on 255.255.255.255:port: a socket bound to one address does not see
  // datagrams sent to the limited broadcast address, and cards on another subnet answer so.
  std::unique_ptr<QUdpSocket> broadcastSocket_;
  QString localAddress_;
  quint16 localPort_ = 4400;
  int chosenInterfaceIndex_ = 0;
  int receiveBufferSize_ = 8 * 1024 * 1024;
  std::optional<bool> broadcastPermission_;
  // Counts openings and closings: a handler of datagramReceived may re-bind the endpoint,
  // and the drain that called it must then stop touching the socket it was reading.
  quint64 generation_ = 0;
  bool draining_ = false;
  bool drainDeferred_ = false;
  QTimer drainTimer_;
  bool boundSignalled_ = false;
  bool broadcastSignalled_ = false;
};

}  // namespace ledcard::net
