#include "sim_server.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <unordered_set>

#include "link/wire_log.h"
#include "net/qt_bytes.h"
#include "open_file_limit.h"
#include "protocol/frames.h"

namespace ledcard::sim {

namespace {

// A fleet answering one search in a burst must not lose replies in its own send queue.
constexpr int kSocketBufferBytes = 8 * 1024 * 1024;
// Sends per turn of the event loop, so that requests keep being read during a long burst.
constexpr int kMaxSendsPerTurn = 1000;
// How far a paced burst may catch up when the timer wakes late.
constexpr qint64 kPaceSlackNs = 2'000'000;
constexpr qint64 kRetryAfterMs = 1;
const QHostAddress kLimitedBroadcast(QStringLiteral("255.255.255.255"));

QString Endpoint(const QHostAddress& address, quint16 port) {
  return address.toString() + QLatin1Char(':') + QString::number(port);
}

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

QHostAddress HostAddress(const Ipv4& address) { return QHostAddress(ToNumber(address)); }

// The decoding on the first line, the hex lines indented under it.
QString Indented(const QString& head, const QByteArray& datagram) {
  QString text = link::WireLogText(datagram);
  text.replace(QLatin1Char('\n'), QStringLiteral("\n  "));
  return head + text;
}

}  // namespace

SimServer::SimServer(const SimOptions& options, std::vector<EmulatedCard> cards, QObject* parent)
    : QObject(parent),
      options_(options),
      cards_(std::move(cards)),
      responder_(cards_, ResponderRules{options.Stale, options.IgnoreWrites}),
      faults_(options.Drop, options.Garbage, options.Seed) {
  sendTimer_.setSingleShot(true);
  sendTimer_.setTimerType(Qt::PreciseTimer);
  connect(&sendTimer_, &QTimer::timeout, this, &SimServer::SendDue);
  clock_.start();
}

SimServer::~SimServer() = default;

bool SimServer::PerAddress() const { return options_.Bind != QHostAddress(QHostAddress::AnyIPv4); }

std::optional<QString> SimServer::Listen(const QHostAddress& address, bool broadcastReceiver) {
  auto socket = std::make_unique<QUdpSocket>();
  // Unicast sockets are exclusive, so that a port already taken is reported, not shared;
  // the broadcast receiver is shared, so that several emulators of one link all hear a search.
  const auto mode = broadcastReceiver ? (QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
                                      : QUdpSocket::DontShareAddress;
  if (!socket->bind(address, options_.Port, mode)) {
    if (socket->error() == QAbstractSocket::SocketResourceError) {
      // A card moved by a write may need one socket more than the start did.
      const std::size_t opening = sockets_.size() + 1;
      return QStringLiteral("cannot listen on %1: %2")
          .arg(Endpoint(address, options_.Port),
               OutOfSocketsMessage(opening, std::max(SocketsNeeded(), opening),
                                   CurrentOpenFileLimit()));
    }
    const bool inUse = socket->error() == QAbstractSocket::AddressInUseError;
    return QStringLiteral("cannot listen on %1: %2")
        .arg(Endpoint(address, options_.Port),
             inUse ? QStringLiteral("the port is in use by another program; choose another "
                                    "with --port")
                   : socket->errorString() +
                         QStringLiteral("; the address must belong to an interface of this "
                                        "host (all of 127.0.0.0/8 does), or use --bind 0.0.0.0"));
  }
  socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                          QVariant(kSocketBufferBytes));
  socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption,
                          QVariant(kSocketBufferBytes));
  // Qt opens every UDP socket with the broadcast permission and with the packet's destination
  // address delivered (IP_PKTINFO), which tells the cards of one socket apart.
  QUdpSocket* raw = socket.get();
  connect(raw, &QUdpSocket::readyRead, this, [this, raw] { Drain(raw); });
  if (!broadcastReceiver) socketByAddress_[address.toIPv4Address()] = raw;
  sockets_.push_back(std::move(socket));
  return std::nullopt;
}

std::size_t SimServer::SocketsNeeded() const {
  if (!PerAddress()) return 1;
  std::unordered_set<quint32> addresses{options_.Bind.toIPv4Address()};
  for (const EmulatedCard& card : cards_) addresses.insert(ToNumber(card.Values.CardIP));
  return addresses.size() + (options_.Bind.isLoopback() ? 0 : 1);
}

std::optional<QString> SimServer::Start() {
  // Refused before the first socket: running into the limit would leave the emulator without a
  // descriptor to spare for anything else.
  if (auto refusal = SocketsPastTheLimit(SocketsNeeded(), CurrentOpenFileLimit())) {
    return QStringLiteral("cannot listen on %1: %2")
        .arg(Endpoint(options_.Bind, options_.Port), *refusal);
  }
  if (auto error = Listen(options_.Bind, false)) return error;
  if (!PerAddress()) return std::nullopt;
  for (const EmulatedCard& card : cards_) {
    const quint32 address = ToNumber(card.Values.CardIP);
    if (socketByAddress_.contains(address)) continue;
    if (auto error = Listen(QHostAddress(address), false)) return error;
  }
  if (!options_.Bind.isLoopback()) {
    if (auto error = Listen(kLimitedBroadcast, true)) return error;
  }
  return std::nullopt;
}

QString SimServer::ListeningText() const {
  const QString first = Dotted(cards_.front().Values.CardIP);
  const QString last = Dotted(cards_.back().Values.CardIP);
  return QStringLiteral("listening on %1, %2 card%3 (%4%5), replies to %6%7")
      .arg(Endpoint(options_.Bind, options_.Port))
      .arg(cards_.size())
      .arg(cards_.size() == 1 ? QString() : QStringLiteral("s"))
      .arg(first, cards_.size() == 1 ? QString() : QStringLiteral(" to ") + last)
      .arg(options_.Reply == ReplyMode::Broadcast ? QStringLiteral("255.255.255.255")
                                                  : QStringLiteral("the sender"))
      .arg(PerAddress() ? QStringLiteral(", %1 socket%2")
                              .arg(sockets_.size())
                              .arg(sockets_.size() == 1 ? QString() : QStringLiteral("s"))
                        : QString());
}

QString SimServer::SummaryText() const {
  const ResponderCounters& c = responder_.counters();
  return QStringLiteral(
             "summary: datagrams=%1 searches=%2 reads=%3 writes=%4 ignored-writes=%5 "
             "not-addressed=%6 malformed=%7 replies=%8 dropped=%9 send-failures=%10")
      .arg(c.Datagrams)
      .arg(c.Searches)
      .arg(c.Reads)
      .arg(c.WritesStored)
      .arg(c.WritesIgnored)
      .arg(c.NotAddressed)
      .arg(c.Malformed)
      .arg(sendCounters_.RepliesSent)
      .arg(sendCounters_.RepliesDropped)
      .arg(sendCounters_.SendFailures);
}

void SimServer::Log(const QString& text) const {
  const QByteArray line = text.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
  std::fflush(stdout);
}

void SimServer::Drain(QUdpSocket* socket) {
  // One bad datagram costs one iteration, never the loop.
  while (socket->hasPendingDatagrams()) {
    const QNetworkDatagram datagram = socket->receiveDatagram(socket->pendingDatagramSize());
    if (!datagram.isValid()) continue;
    HandleDatagram(socket, datagram);
  }
}

QUdpSocket* SimServer::SocketForCard(std::size_t card, QUdpSocket* received) const {
  // A reply leaves from the card's own address when it has a socket there; a socket bound to
  // 255.255.255.255 could not pick the link for a broadcast reply.
  const auto it = socketByAddress_.find(ToNumber(cards_[card].Values.CardIP));
  return it != socketByAddress_.end() ? it->second : received;
}

void SimServer::HandleDatagram(QUdpSocket* socket, const QNetworkDatagram& datagram) {
  const QByteArray data = datagram.data();
  QHostAddress destination = datagram.destinationAddress();
  if (destination.isNull()) destination = socket->localAddress();
  const QHostAddress sender = datagram.senderAddress();
  const quint16 senderPort = static_cast<quint16>(datagram.senderPort());
  if (options_.Verbose) {
    Log(Indented(QStringLiteral("in  %1 -> %2: ")
                     .arg(Endpoint(sender, senderPort), Endpoint(destination, options_.Port)),
                 data));
  }

  const Handled handled = responder_.Handle(ViewOf(data), FromNumber(destination.toIPv4Address()));
  // Before the log says where a card now is, it must already be listening there.
  if (handled.Outcome == Verdict::WriteStored) {
    ListenAtNewAddresses(handled.Written);
    Q_EMIT writeStored();
  }
  if (options_.Verbose) {
    switch (handled.Outcome) {
      case Verdict::Malformed:
        Log(QStringLiteral("    ignored: no request a card knows"));
        break;
      case Verdict::NotAddressed:
        Log(QStringLiteral("    ignored: it reaches no card"));
        break;
      case Verdict::WriteIgnored:
        Log(QStringLiteral("    write taken and not stored (--ignore-writes)"));
        break;
      case Verdict::WriteStored:
        for (const std::size_t card : handled.Written) {
          Log(QStringLiteral("    card %1 stored the write; its IP is %2")
                  .arg(card + 1)
                  .arg(Dotted(cards_[card].Values.CardIP)));
        }
        break;
      case Verdict::Answered:
        break;
    }
  }

  const bool broadcast = options_.Reply == ReplyMode::Broadcast;
  const qint64 dueNs = clock_.nsecsElapsed() + qint64{options_.DelayMs} * 1'000'000;
  for (const CardReply& reply : handled.Replies) {
    if (faults_.ShouldDrop()) {
      ++sendCounters_.RepliesDropped;
      if (options_.Verbose)
        Log(QStringLiteral("    card %1: reply dropped (--drop)").arg(reply.Card + 1));
      continue;
    }
    const std::size_t maxSize = handled.Kind == protocol::CardRequestKind::Search
                                    ? protocol::kDiscoveryReplyMaxLength
                                    : protocol::kReceiveBufferSize;
    Outgoing outgoing;
    outgoing.Datagram = ToQByteArray(faults_.Apply(reply.Datagram, maxSize));
    outgoing.To = broadcast ? kLimitedBroadcast : sender;
    outgoing.Port = senderPort;
    outgoing.Via = SocketForCard(reply.Card, socket);
    outgoing.DueNs = dueNs;
    outgoing.Card = reply.Card;
    queue_.push_back(std::move(outgoing));
  }
  ScheduleSend();
}

void SimServer::ListenAtNewAddresses(const std::vector<std::size_t>& written) {
  if (!PerAddress()) return;
  for (const std::size_t card : written) {
    const Ipv4 ip = cards_[card].Values.CardIP;
    if (socketByAddress_.contains(ToNumber(ip))) continue;
    if (auto error = Listen(HostAddress(ip), false)) {
      Log(QStringLiteral("note: card %1 now has the IP %2, where this host cannot listen; "
                         "reads by MAC still reach it (%3)")
              .arg(card + 1)
              .arg(Dotted(ip), *error));
    }
  }
}

void SimServer::ScheduleSend() {
  if (queue_.empty()) {
    sendTimer_.stop();
    return;
  }
  qint64 dueNs = queue_.front().DueNs;
  if (options_.PaceUs > 0) dueNs = std::max(dueNs, nextPacedSendNs_);
  const qint64 waitNs = std::max<qint64>(0, dueNs - clock_.nsecsElapsed());
  const int waitMs = static_cast<int>((waitNs + 999'999) / 1'000'000);
  if (!sendTimer_.isActive() || sendTimer_.remainingTime() > waitMs) sendTimer_.start(waitMs);
}

void SimServer::SendDue() {
  const qint64 now = clock_.nsecsElapsed();
  const qint64 paceNs = qint64{options_.PaceUs} * 1000;
  for (int sent = 0; sent < kMaxSendsPerTurn && !queue_.empty(); ++sent) {
    Outgoing& next = queue_.front();
    if (next.DueNs > now) break;
    if (paceNs > 0) {
      if (nextPacedSendNs_ > now) break;
      nextPacedSendNs_ = std::max(nextPacedSendNs_, now - kPaceSlackNs) + paceNs;
    }
    const qint64 written = next.Via->writeDatagram(next.Datagram, next.To, next.Port);
    if (written < 0 && next.Via->error() == QAbstractSocket::TemporaryError) {
      sendTimer_.start(kRetryAfterMs);  // the kernel's queue is full: try again shortly
      return;
    }
    if (written == next.Datagram.size()) {
      ++sendCounters_.RepliesSent;
      if (options_.Verbose) {
        Log(Indented(QStringLiteral("out %1 -> %2: card %3, ")
                         .arg(Endpoint(next.Via->localAddress(), options_.Port),
                              Endpoint(next.To, next.Port))
                         .arg(next.Card + 1),
                     next.Datagram));
      }
    } else {
      ++sendCounters_.SendFailures;
      Log(QStringLiteral("card %1: reply to %2 not sent: %3")
              .arg(next.Card + 1)
              .arg(Endpoint(next.To, next.Port), next.Via->errorString()));
    }
    queue_.pop_front();
  }
  ScheduleSend();
}

}  // namespace ledcard::sim
