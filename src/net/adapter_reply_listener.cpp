#include "net/adapter_reply_listener.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QUdpSocket>
#include <algorithm>

#include "common/qt_bytes.h"
#include "net/net_log.h"
#include "net/udp_endpoint.h"
#include "protocol/classify.h"
#include "protocol/discovery.h"

namespace ledcard::net {

namespace {

// As the endpoint takes them: no card sends more.
constexpr qint64 kLargestHeard = UdpEndpoint::kLargestDatagram;

// Every IPv4 address of the host's interfaces, with its interface's index.
std::map<QString, int> InterfaceIndexes() {
  std::map<QString, int> indexes;
  for (const QNetworkInterface& candidate : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : candidate.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      // emplace keeps the first entry, so an address present on two interfaces maps to the one
      // listed first.
      indexes.emplace(entry.ip().toString(), candidate.index());
    }
  }
  return indexes;
}

}  // namespace

AdapterReplyListener::AdapterReplyListener(std::function<AdapterEnumeration()> enumerate,
                                           quint16 port, QObject* parent)
    : QObject(parent), enumerate_(std::move(enumerate)), port_(port) {}

AdapterReplyListener::~AdapterReplyListener() { Stop(); }

void AdapterReplyListener::Start(const QString& boundAddress) {
  Stop();
  cards_.clear();
  others_.clear();
  addressOfInterface_.clear();
  const QString bound = boundAddress.trimmed();
  // Leaving here still drops the earlier results and sockets, since the clearing above has already
  // run.
  if (bound.isEmpty() || !enumerate_) return;
  for (const TAdapterInfo& adapter : enumerate_().Records) {
    const QString address = FromUtf8(adapter.IpAddress).trimmed();
    if (address.isEmpty() || address == bound) continue;
    // Recorded even when the bind in Listen fails; heard() later finds the adapter's details here
    // by address.
    others_.push_back(adapter);
    Listen(address, adapter);
  }
  ListenForBroadcasts(bound);
}

void AdapterReplyListener::Listen(const QString& address, const TAdapterInfo& adapter) {
  const QHostAddress host(address);
  if (host.protocol() != QAbstractSocket::IPv4Protocol) return;
  auto socket = std::make_unique<QUdpSocket>();
  // Not shared: a program bound there already keeps what is sent to it.
  if (!socket->bind(host, port_, QAbstractSocket::DontShareAddress)) {
    qCDebug(lcLedcardNet).noquote()
        << "not listening on" << address << "for" << FromUtf8(adapter.Description) << ":"
        << socket->errorString();
    return;
  }
  QUdpSocket* raw = socket.get();
  connect(raw, &QUdpSocket::readyRead, this, [this, raw, address] { Drain(*raw, address); });
  sockets_.push_back(std::move(socket));
  listening_.append(address);
}

void AdapterReplyListener::ListenForBroadcasts(const QString& boundAddress) {
#ifdef Q_OS_WIN
  // Windows hands a limited broadcast arriving on an adapter to the sockets bound there.
  Q_UNUSED(boundAddress);
#else
  // Only adapters that listen here, and that do not carry the bound address, count.
  const std::map<QString, int> indexes = InterfaceIndexes();
  const auto boundIndex = indexes.find(boundAddress);
  for (const QString& address : listening_) {
    const auto index = indexes.find(address);
    if (index == indexes.end()) continue;
    if (boundIndex != indexes.end() && boundIndex->second == index->second) continue;
    addressOfInterface_.emplace(index->second, address);
  }
  if (addressOfInterface_.empty()) return;
  auto socket = std::make_unique<QUdpSocket>();
  // Shared with the endpoint's own broadcast socket: each gets every broadcast.
  if (!socket->bind(QHostAddress(QHostAddress::Broadcast), port_,
                    QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
    qCDebug(lcLedcardNet).noquote()
        << "not listening for broadcasts on port" << port_ << ":" << socket->errorString();
    return;
  }
  QUdpSocket* raw = socket.get();
  connect(raw, &QUdpSocket::readyRead, this, [this, raw] { DrainBroadcasts(*raw); });
  sockets_.push_back(std::move(socket));
#endif
}

void AdapterReplyListener::Stop() {
  for (std::unique_ptr<QUdpSocket>& socket : sockets_) {
    socket->disconnect(this);
    socket->close();
    // The socket may be the one whose readyRead is being handled further up the stack.
    QUdpSocket* released = socket.release();
    // As a child, the socket is still deleted with the listener if the event loop never gets to
    // the deferred delete, as when Stop runs from the destructor.
    released->setParent(this);
    released->deleteLater();
  }
  sockets_.clear();
  listening_.clear();
}

QStringList AdapterReplyListener::listeningAddresses() const { return listening_; }

void AdapterReplyListener::Drain(QUdpSocket& socket, const QString& address) {
  // Reads until nothing is pending, since QUdpSocket may not signal readyRead again while
  // datagrams are left unread.
  while (socket.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket.receiveDatagram(kLargestHeard);
    if (!datagram.isValid()) break;
    // The local keeps the bytes alive while Arrived works on a view of them.
    const QByteArray bytes = datagram.data();
    Arrived(address, ViewOf(bytes));
  }
}

void AdapterReplyListener::DrainBroadcasts(QUdpSocket& socket) {
  while (socket.hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket.receiveDatagram(kLargestHeard);
    if (!datagram.isValid()) break;
    const auto adapter = addressOfInterface_.find(static_cast<int>(datagram.interfaceIndex()));
    // Broadcasts on the bound adapter are the endpoint's to hear.
    if (adapter == addressOfInterface_.end()) continue;
    const QByteArray bytes = datagram.data();
    Arrived(adapter->second, ViewOf(bytes));
  }
}

void AdapterReplyListener::Arrived(const QString& adapterAddress, ByteView datagram) {
  if (protocol::Classify(datagram) != protocol::DatagramKind::DiscoveryReply) return;
  const protocol::DiscoveryFields fields = protocol::DecodeDiscoveryFields(datagram);
  // A search request (a program searching from that adapter) names no card.
  if (fields.MacText.empty()) return;
  // The set counts a repeated reply once, but the same MAC with a second IP is a second entry. An
  // address gets its key only with its first card, so no count in heard() is zero.
  cards_[adapterAddress].insert(fields.MacText + ' ' + fields.IpText);
}

std::vector<AdapterReplyListener::CardsHeard> AdapterReplyListener::heard() const {
  std::vector<CardsHeard> all;
  for (const auto& [address, cards] : cards_) {
    CardsHeard entry;
    const auto adapter = std::ranges::find_if(others_, [&address](const TAdapterInfo& a) {
      return FromUtf8(a.IpAddress).trimmed() == address;
    });
    if (adapter != others_.end()) entry.adapter = *adapter;
    entry.adapter.IpAddress = address.toStdString();
    entry.cards = static_cast<int>(cards.size());
    all.push_back(entry);
  }
  std::ranges::stable_sort(
      all, [](const CardsHeard& a, const CardsHeard& b) { return a.cards > b.cards; });
  return all;
}

std::optional<AdapterReplyListener::CardsHeard> AdapterReplyListener::HintAfterSearch(
    int cardsFound) const {
  if (cardsFound > 0) return std::nullopt;
  const std::vector<CardsHeard> all = heard();
  if (all.empty()) return std::nullopt;
  // heard() sorts by falling count, so the front is the adapter with the most cards.
  return all.front();
}

}  // namespace ledcard::net
