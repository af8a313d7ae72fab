#pragma once
// The tool's one UDP endpoint: bound to one local address and port 4400, sending requests to
// port 8800 of a card or of the broadcast address, and handing every received datagram, one
// at a time, to the thread that owns it.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include "protocol/destination.h"

class QUdpSocket;

namespace ledcard::net {

class UdpEndpoint : public QObject {
  Q_OBJECT
 public:
  explicit UdpEndpoint(QObject* parent = nullptr);
  ~UdpEndpoint() override;

  // Remembers the binding (empty address: all local addresses) and opens the endpoint on it.
  // A failure leaves the endpoint closed; the text says why ("address 10.1.2.3 is not on
  // this host", "port 4400 is in use"). The binding is kept: the next send opens it again.
  std::optional<QString> bind(const QString& localAddress, quint16 port);
  void close();
  bool isOpen() const;
  QString localAddress() const { return localAddress_; }
  quint16 localPort() const { return localPort_; }

  // One datagram to the destination. Sets the broadcast permission as the destination says
  // (only when it differs), opens the endpoint first when it is closed, resolves dotted text,
  // "LOCALHOST" (any case) and host names. Nothing on success; otherwise what failed.
  std::optional<QString> send(const protocol::Destination& destination, const QByteArray& datagram);

  // Asks the kernel for a receive buffer this large, so that a fleet answering one search in
  // a burst loses nothing. Applied to every socket the endpoint opens.
  void setReceiveBufferSize(int bytes) { receiveBufferSize_ = bytes; }

 Q_SIGNALS:
  // One signal per datagram, in arrival order, on the owning thread.
  void datagramReceived(const QByteArray& datagram);

 private:
  void drain(QUdpSocket* socket, bool onlyChosenAdapter);
  bool setBroadcastPermission(bool enabled);

  std::unique_ptr<QUdpSocket> socket_;
  // Receive-only socket on 255.255.255.255:port: a socket bound to one address does not see
  // datagrams sent to the limited broadcast address, and cards on another subnet answer so.
  std::unique_ptr<QUdpSocket> broadcastSocket_;
  QString localAddress_;
  quint16 localPort_ = 4400;
  int chosenInterfaceIndex_ = 0;
  int receiveBufferSize_ = 8 * 1024 * 1024;
  std::optional<bool> broadcastPermission_;
};

}  // namespace ledcard::net
