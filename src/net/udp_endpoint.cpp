#include "net/udp_endpoint.h"

#include "net/local_address.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

#include "common/qt_bytes.h"
#include "net/host_resolution.h"
#include "net/ipv4_address.h"
#include "net/net_log.h"
#include "net/socket_options.h"

namespace ledcard::net {
namespace {

// The bound socket owns its port: no address reuse on Unix, exclusive use on Windows
// (SO_EXCLUSIVEADDRUSE). Were it shared, a second ledcard program would bind the same port
// and a card's reply would reach whichever of the two the system picked.
constexpr QAbstractSocket::BindMode kOwnBinding = QAbstractSocket::DontShareAddress;
// The receive-only socket on 255.255.255.255 shares the port with the bound socket of its own
// process (a socket of another address) and with those of other programs that hear the
// limited broadcast.
constexpr QAbstractSocket::BindMode kSharedBinding =
    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint;

// A bad datagram costs one turn of the drain loop; this many in a row means the socket keeps
// reporting a datagram it cannot deliver, and the loop gives up until the next notification.
constexpr int kMaxFailedReadsInARow = 16;

// The largest payload one IPv4 UDP datagram can carry.
constexpr qsizetype kLargestSendable = 65507;

Error NetworkError(const QString& message) {
  return Error{ErrorKind::Network, std::string(), message.toStdString()};
}

Error BindError(const QUdpSocket& socket, const QString& address, quint16 port) {
  switch (socket.error()) {
    case QAbstractSocket::SocketAddressNotAvailableError:
      return NetworkError(QStringLiteral("address %1 is not an address of this host").arg(address));
#ifdef Q_OS_WIN
    // Windows refuses a shared binding to a port that another socket holds exclusively with
    // an access error, not an address-in-use error.
    case QAbstractSocket::SocketAccessError:
#endif
    case QAbstractSocket::AddressInUseError:
      return Error{
          ErrorKind::PortInUse, std::string(),
          QStringLiteral("port %1 is in use (another ledcard program?)").arg(port).toStdString()};
    default:
      return NetworkError(
          QStringLiteral("cannot bind to %1:%2: %3")
              .arg(address.isEmpty() ? QStringLiteral("all local addresses") : address)
              .arg(port)
              .arg(socket.errorString()));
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
  connect(&drainTimer_, &QTimer::timeout, this, &UdpEndpoint::DrainBoth);
}

UdpEndpoint::~UdpEndpoint() = default;

void UdpEndpoint::CloseAndRebindTo(const QString& localAddress, quint16 port) {
  close();
  localAddress_ = localAddress;
  localPort_ = port;
}

Status UdpEndpoint::bind(const QString& localAddress, quint16 port) {
  close();
  localAddress_ = localAddress;
  localPort_ = port;
  return Open();
}

Status UdpEndpoint::Open() {
  QHostAddress address(QHostAddress::AnyIPv4);
  if (!localAddress_.isEmpty()) {
    if (!address.setAddress(localAddress_) || address.protocol() != QAbstractSocket::IPv4Protocol) {
      return NetworkError(QStringLiteral("address %1 is not an IPv4 address").arg(localAddress_));
    }
  }
  auto socket = std::make_unique<QUdpSocket>();
  if (!socket->bind(address, localPort_, kOwnBinding)) {
    return BindError(*socket, localAddress_, localPort_);
  }
  ApplyReceiveBuffer(*socket, kReceiveBufferBytes);
  // Every datagram of the bound socket counts, wherever it arrived.
  DisableArrivalDetails(socket->socketDescriptor());
  QUdpSocket* raw = socket.get();
  connect(raw, &QUdpSocket::readyRead, this, [this] {
    boundAwaitsQtRead_ = true;
    DrainSoon();
  });
  socket_ = std::move(socket);
  ++generation_;
  broadcastPermission_ = BroadcastOption(socket_->socketDescriptor());

  if (!localAddress_.isEmpty() && !address.isLoopback()) OpenBroadcastListener(address);
  return Status::Done();
}

void UdpEndpoint::OpenBroadcastListener(const QHostAddress& chosen) {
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
  ApplyReceiveBuffer(*listener, kReceiveBufferBytes);
  // Datagrams are read off the socket in batches; each must still tell where it arrived, and
  // nothing more.
  DisableArrivalDetails(listener->socketDescriptor());
  EnableArrivalInterface(listener->socketDescriptor());
  QUdpSocket* raw = listener.get();
  connect(raw, &QUdpSocket::readyRead, this, [this] {
    broadcastAwaitsQtRead_ = true;
    DrainSoon();
  });
  broadcastSocket_ = std::move(listener);
#endif
}

void UdpEndpoint::Discard(std::unique_ptr<QUdpSocket>& socket) {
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
  Discard(socket_);
  Discard(broadcastSocket_);
  chosenInterfaceIndex_ = 0;
  broadcastPermission_.reset();
  boundAwaitsQtRead_ = false;
  broadcastAwaitsQtRead_ = false;
  boundBatch_.Discard();
  broadcastBatch_.Discard();
}

bool UdpEndpoint::isOpen() const { return socket_ != nullptr; }

std::optional<bool> UdpEndpoint::broadcastPermission() const {
  if (!socket_) return std::nullopt;
  return BroadcastOption(socket_->socketDescriptor());
}

void UdpEndpoint::DrainSoon() {
  if (!drainTimer_.isActive()) drainTimer_.start();
}

void UdpEndpoint::DrainBoth() {
  if (draining_) {
    // A handler further up runs a nested event loop; datagrams are handed on one at a time,
    // so the sockets wait until that handler has returned.
    drainDeferred_ = true;
    return;
  }
  draining_ = true;
  if (socket_) Drain(*socket_, boundBatch_, false, boundAwaitsQtRead_);
  if (broadcastSocket_) Drain(*broadcastSocket_, broadcastBatch_, true, broadcastAwaitsQtRead_);
  draining_ = false;
  if (drainDeferred_) {
    drainDeferred_ = false;
    DrainSoon();
  }
}

void UdpEndpoint::Drain(QUdpSocket& socket, DatagramBatch& batch, bool onlyChosenAdapter,
                        bool& awaitsQtRead) {
  const quint64 generation = generation_;
  int failedInARow = 0;
  bool queueEmptied = false;
  QElapsedTimer slice;
  slice.start();
  for (;;) {
    while (batch.hasUnread()) {
      if (slice.elapsed() >= kDrainSliceMs) {
        // The rest on the next turn of the event loop: a fleet answering a search in one
        // burst must not freeze the window.
        DrainSoon();
        return;
      }
      const std::size_t i = batch.TakeUnread();
      if (batch.tooLarge(i) || !heard(batch.interfaceIndex(i), onlyChosenAdapter)) continue;
      receiver_(batch.datagram(i));
      // The receiver closed or re-bound the endpoint: this socket is no longer its to read.
      if (generation != generation_) return;
    }
    if (queueEmptied) break;
    if (slice.elapsed() >= kDrainSliceMs) {
      DrainSoon();
      return;
    }
    switch (batch.ReadFrom(socket.socketDescriptor())) {
      case DatagramBatch::Outcome::Read:
        failedInARow = 0;
        queueEmptied = !batch.full();
        break;
      case DatagramBatch::Outcome::Empty:
        queueEmptied = true;
        break;
      case DatagramBatch::Outcome::Failed:
        // A bad datagram costs one turn of the loop; a socket that keeps failing is left
        // alone until its next notification.
        queueEmptied = ++failedInARow >= kMaxFailedReadsInARow;
        break;
    }
  }
  // Qt hears a socket again only after a read of its own that follows its readyRead; without
  // this read the socket would fall silent. It finds nothing, or a datagram that has just come.
  if (std::exchange(awaitsQtRead, false)) {
    HandOn(socket.receiveDatagram(kLargestDatagram + 1), onlyChosenAdapter);
  }
}

bool UdpEndpoint::heard(int interfaceIndex, bool onlyChosenAdapter) const {
  // The limited-broadcast socket hears every link; only the chosen adapter's datagrams count.
  if (onlyChosenAdapter && interfaceIndex != 0 && interfaceIndex != chosenInterfaceIndex_) {
    return false;
  }
  return static_cast<bool>(receiver_);
}

void UdpEndpoint::HandOn(const QNetworkDatagram& datagram, bool onlyChosenAdapter) {
  if (!datagram.isValid() || datagram.data().size() > kLargestDatagram) return;
  if (!heard(static_cast<int>(datagram.interfaceIndex()), onlyChosenAdapter)) return;
  const QByteArray bytes = datagram.data();
  receiver_(ReceivedDatagram{ViewOf(bytes), ToIpv4(datagram.senderAddress()),
                             static_cast<std::uint16_t>(datagram.senderPort())});
}

bool UdpEndpoint::setBroadcastPermission(bool enabled) {
  if (broadcastPermission_ == enabled) return true;
  if (!SetBroadcastOption(socket_->socketDescriptor(), enabled)) return false;
  broadcastPermission_ = enabled;
  return true;
}

Status UdpEndpoint::send(const protocol::Destination& destination, const QByteArray& datagram) {
  return send(destination, ViewOf(datagram));
}

Status UdpEndpoint::send(const protocol::Destination& destination, ByteView datagram) {
  if (!socket_) {
    if (const Status opened = Open(); !opened) {
      return NetworkError(
          QStringLiteral("cannot open the endpoint: %1").arg(FromUtf8(opened.error().message)));
    }
  }
  const auto size = static_cast<qsizetype>(datagram.size());
  if (size > kLargestSendable) {
    return NetworkError(QStringLiteral("datagram of %1 bytes is too large for UDP (at most %2)")
                            .arg(size)
                            .arg(kLargestSendable));
  }
  const QString host = FromUtf8(destination.host);
  const Result<QHostAddress> resolved = ResolveHost(host);
  if (!resolved) return NetworkError(FromUtf8(resolved.error().message));
  // No card can be reached by a broadcast from a loopback address, and the kernel would route
  // it out of the machine's default interface: such a send is a mistake, so it is refused.
  if (*resolved == QHostAddress(QHostAddress::Broadcast) && IsLoopbackText(localAddress_)) {
    return NetworkError(QStringLiteral("a broadcast cannot be sent from the loopback address %1: "
                                       "search by address instead")
                            .arg(localAddress_));
  }
  if (!setBroadcastPermission(destination.broadcast)) {
    return NetworkError(
        QStringLiteral("cannot switch the broadcast permission %1")
            .arg(destination.broadcast ? QStringLiteral("on") : QStringLiteral("off")));
  }
  const qint64 written = socket_->writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                                size, *resolved, destination.port);
  if (written < 0) {
    return NetworkError(QStringLiteral("sending to %1:%2 failed: %3")
                            .arg(host)
                            .arg(destination.port)
                            .arg(socket_->errorString()));
  }
  if (written != size) {
    return NetworkError(QStringLiteral("only %1 of %2 bytes were sent to %3:%4")
                            .arg(written)
                            .arg(size)
                            .arg(host)
                            .arg(destination.port));
  }
  return Status::Done();
}

}  // namespace ledcard::net
