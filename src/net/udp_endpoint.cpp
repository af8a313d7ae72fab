#include "net/udp_endpoint.h"

#include "net/local_address.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

#include "net/host_resolution.h"
#include "net/net_log.h"
#include "net/socket_options.h"

namespace ledcard::net {
namespace {

constexpr QAbstractSocket::BindMode kSharedBinding =
    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

// A bad datagram costs one turn of the drain loop; this many in a row means the socket keeps
// reporting a datagram it cannot deliver, and the loop gives up until the next notification.
constexpr int kMaxFailedReadsInARow = 16;

// The largest payload one IPv4 UDP datagram can carry.
constexpr qsizetype kLargestSendable = 65507;

QString BindErrorText(const QUdpSocket& socket, const QString& address, quint16 port) {
  switch (socket.error()) {
    case QAbstractSocket::SocketAddressNotAvailableError:
      return QStringLiteral("address %1 is not an address of this host").arg(address);
#ifdef Q_OS_WIN
    // Windows refuses a shared binding to a port that another socket holds exclusively with
    // an access error, not an address-in-use error.
    case QAbstractSocket::SocketAccessError:
#endif
    case QAbstractSocket::AddressInUseError:
      return QStringLiteral("port %1 is in use (is another configuration tool or ledcardctl "
                            "running?)")
          .arg(port);
    default:
      return QStringLiteral("cannot bind to %1:%2: %3")
          .arg(address.isEmpty() ? QStringLiteral("all local addresses") : address)
          .arg(port)
          .arg(socket.errorString());
  }
}

// A burst of answers must fit the buffer until the GUI thread gets to read them.
void ApplyReceiveBuffer(QUdpSocket& socket, int bytes) {
  if (ForceReceiveBufferSize(socket.socketDescriptor(), bytes)) return;
  socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(bytes));
}

#ifndef Q_OS_WIN
// The interface that carries the address, 0 when none does.
int InterfaceIndexOf(const QHostAddress& address) {
  const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
  for (const QNetworkInterface& candidate : interfaces) {
    for (const QNetworkAddressEntry& entry : candidate.addressEntries()) {
      if (entry.ip().isEqual(address, QHostAddress::ConvertV4MappedToIPv4)) {
        return candidate.index();
      }
    }
  }
  return 0;
}
#endif

}  // namespace

UdpEndpoint::UdpEndpoint(QObject* parent) : QObject(parent) {
  // Datagrams are read from a zero timer, never straight from readyRead: the timer runs
  // once per turn of the event loop, beside the turn's other events, so a long burst is
  // handed on one slice per turn.
  drainTimer_.setSingleShot(true);
  drainTimer_.setInterval(0);
  connect(&drainTimer_, &QTimer::timeout, this, &UdpEndpoint::drainBoth);
}

UdpEndpoint::~UdpEndpoint() = default;

std::optional<QString> UdpEndpoint::bind(const QString& localAddress, quint16 port) {
  close();
  localAddress_ = localAddress;
  localPort_ = port;
  return open();
}

std::optional<QString> UdpEndpoint::open() {
  QHostAddress address(QHostAddress::AnyIPv4);
  if (!localAddress_.isEmpty()) {
    if (!address.setAddress(localAddress_) ||
        address.protocol() != QAbstractSocket::IPv4Protocol) {
      return QStringLiteral("address %1 is not an IPv4 address").arg(localAddress_);
    }
  }
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(address, localPort_, kSharedBinding)) {
    return BindErrorText(*socket, localAddress_, localPort_);
  }
  ApplyReceiveBuffer(*socket, receiveBufferSize_);
  QUdpSocket* raw = socket.get();
  connect(raw, &QUdpSocket::readyRead, this, [this] {
    boundSignalled_ = true;
    drainSoon();
  });
  socket_ = std::move(socket);
  ++generation_;
  broadcastPermission_ = BroadcastOption(socket_->socketDescriptor());

  if (!localAddress_.isEmpty() && !address.isLoopback()) openBroadcastListener(address);
  return std::nullopt;
}

void UdpEndpoint::openBroadcastListener(const QHostAddress& chosen) {
#ifdef Q_OS_WIN
  // Windows hands limited broadcasts arriving on an adapter to sockets bound to its address.
  Q_UNUSED(chosen);
#else
  chosenInterfaceIndex_ = InterfaceIndexOf(chosen);
  auto listener = std::make_unique<QUdpSocket>();
  if (!listener->bind(QHostAddress(QHostAddress::Broadcast), localPort_, kSharedBinding)) {
    // The bound socket still works; only cards that answer by broadcast go unheard.
    qCDebug(lcLedcardNet) << "no broadcast listener on port" << localPort_ << ":"
                          << listener->errorString();
    return;
  }
  ApplyReceiveBuffer(*listener, receiveBufferSize_);
  QUdpSocket* raw = listener.get();
  connect(raw, &QUdpSocket::readyRead, this, [this] {
    broadcastSignalled_ = true;
    drainSoon();
  });
  broadcastSocket_ = std::move(listener);
#endif
}

void UdpEndpoint::discard(std::unique_ptr<QUdpSocket>& socket) {
  if (!socket) return;
  socket->disconnect(this);
  socket->close();
  // The socket may be the one whose readyRead is being handled further up the stack.
  QUdpSocket* released = socket.release();
  released->setParent(this);
  released->deleteLater();
}

void UdpEndpoint::close() {
  if (socket_ || broadcastSocket_) ++generation_;
  discard(socket_);
  discard(broadcastSocket_);
  chosenInterfaceIndex_ = 0;
  broadcastPermission_.reset();
  boundSignalled_ = false;
  broadcastSignalled_ = false;
}

bool UdpEndpoint::isOpen() const { return socket_ != nullptr; }

std::optional<bool> UdpEndpoint::broadcastPermission() const {
  if (!socket_) return std::nullopt;
  return BroadcastOption(socket_->socketDescriptor());
}

void UdpEndpoint::drainSoon() {
  if (!drainTimer_.isActive()) drainTimer_.start();
}

void UdpEndpoint::drainBoth() {
  if (draining_) {
    // A handler further up runs a nested event loop; datagrams are handed on one at a time,
    // so the sockets wait until that handler has returned.
    drainDeferred_ = true;
    return;
  }
  if (socket_) drain(*socket_, false, std::exchange(boundSignalled_, false));
  if (broadcastSocket_) drain(*broadcastSocket_, true, std::exchange(broadcastSignalled_, false));
}

void UdpEndpoint::drain(QUdpSocket& socket, bool onlyChosenAdapter, bool signalled) {
  draining_ = true;
  const quint64 generation = generation_;
  if (signalled && !socket.hasPendingDatagrams()) {
    // Qt signals readyRead again only after a read that follows the signal. When an earlier
    // slice already took the signalled datagram, this read still has to happen, or the
    // socket would fall silent; it finds nothing, or a datagram that has just come.
    handOn(socket.receiveDatagram(kLargestDatagram + 1), onlyChosenAdapter);
  }
  int failedInARow = 0;
  QElapsedTimer slice;
  slice.start();
  while (generation == generation_ && socket.hasPendingDatagrams()) {
    if (slice.elapsed() >= kDrainSliceMs) {
      // The rest on the next turn of the event loop: a fleet answering a search in one
      // burst must not freeze the window.
      drainSoon();
      break;
    }
    const qint64 size = socket.pendingDatagramSize();
    if (size < 0 || size > kLargestDatagram) {
      // Reading at most nothing still takes the datagram off the queue.
      socket.receiveDatagram(0);
      if (size < 0 && ++failedInARow >= kMaxFailedReadsInARow) break;
      continue;
    }
    const QNetworkDatagram datagram = socket.receiveDatagram(size);
    if (!datagram.isValid()) {
      if (++failedInARow >= kMaxFailedReadsInARow) break;
      continue;
    }
    failedInARow = 0;
    handOn(datagram, onlyChosenAdapter);
  }
  draining_ = false;
  if (drainDeferred_) {
    drainDeferred_ = false;
    drainSoon();
  }
}

void UdpEndpoint::handOn(const QNetworkDatagram& datagram, bool onlyChosenAdapter) {
  if (!datagram.isValid() || datagram.data().size() > kLargestDatagram) return;
  if (onlyChosenAdapter && datagram.interfaceIndex() != 0 &&
      datagram.interfaceIndex() != static_cast<uint>(chosenInterfaceIndex_)) {
    return;
  }
  Q_EMIT datagramReceived(datagram.data());
}

bool UdpEndpoint::setBroadcastPermission(bool enabled) {
  if (broadcastPermission_ == enabled) return true;
  if (!SetBroadcastOption(socket_->socketDescriptor(), enabled)) return false;
  broadcastPermission_ = enabled;
  return true;
}

std::optional<QString> UdpEndpoint::send(const protocol::Destination& destination,
                                         const QByteArray& datagram) {
  if (!socket_) {
    if (std::optional<QString> failure = open()) {
      return QStringLiteral("cannot open the endpoint: %1").arg(*failure);
    }
  }
  if (datagram.size() > kLargestSendable) {
    return QStringLiteral("datagram of %1 bytes is too large for UDP (at most %2)")
        .arg(datagram.size())
        .arg(kLargestSendable);
  }
  const QString host = QString::fromStdString(destination.host);
  const HostResolution resolved = ResolveHost(host);
  if (!resolved.ok()) return resolved.error;
  // No card can be reached by a broadcast from a loopback address, and the kernel would route
  // it out of the machine's default interface: such a send is a mistake, so it is refused.
  if (resolved.address == QHostAddress(QHostAddress::Broadcast) && IsLoopbackText(localAddress_)) {
    return QStringLiteral("a broadcast cannot be sent from the loopback address %1: search by "
                          "address instead")
        .arg(localAddress_);
  }
  if (!setBroadcastPermission(destination.broadcast)) {
    return QStringLiteral("cannot switch the broadcast permission %1")
        .arg(destination.broadcast ? QStringLiteral("on") : QStringLiteral("off"));
  }
  const qint64 written = socket_->writeDatagram(datagram, resolved.address, destination.port);
  if (written < 0) {
    return QStringLiteral("sending to %1:%2 failed: %3")
        .arg(host)
        .arg(destination.port)
        .arg(socket_->errorString());
  }
  if (written != datagram.size()) {
    return QStringLiteral("only %1 of %2 bytes were sent to %3:%4")
        .arg(written)
        .arg(datagram.size())
        .arg(host)
        .arg(destination.port);
  }
  return std::nullopt;
}

}  // namespace ledcard::net
