#include "sim_server.h"

#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QVariant>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "common/qt_bytes.h"
#include "link/wire_log.h"
#include "protocol/frames.h"
#include "send_from_address.h"
#include "socket_limit.h"

namespace ledcard::sim {

namespace {

// A fleet answering one search in a burst must not lose replies in its own send queue.
constexpr int kSocketBufferBytes = 8 * 1024 * 1024;
// Sends per turn of the event loop, so that requests keep being read during a long burst.
constexpr int kMaxSendsPerTurn = 1000;
// How far a paced burst may catch up when the timer wakes late.
constexpr qint64 kPaceSlackNs = 2'000'000;
// Not zero, so that a full send queue does not turn the retries into a busy loop.
constexpr qint64 kRetryAfterMs = 1;
const QHostAddress kLimitedBroadcast(QStringLiteral("255.255.255.255"));

QString Endpoint(const QHostAddress& address, quint16 port) {
  return address.toString() + QLatin1Char(':') + QString::number(port);
}

QString Dotted(const Ipv4& address) { return QString::fromStdString(DottedText(address)); }

QHostAddress HostAddress(const Ipv4& address) { return QHostAddress(ToNumber(address)); }

Error SocketError(ErrorKind kind, const QString& message) {
  return Error{kind, {}, message.toStdString()};
}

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
      responder_(cards_, ResponderRules{options.stale, options.ignoreWrites,
                                        options.forgeFrom.has_value()}),
      faults_(options.drop, options.garbage, options.seed) {
  sendTimer_.setSingleShot(true);
  sendTimer_.setTimerType(Qt::PreciseTimer);
  connect(&sendTimer_, &QTimer::timeout, this, &SimServer::SendDue);
  clock_.start();
}

SimServer::~SimServer() = default;

bool SimServer::PerAddress() const { return options_.bind != QHostAddress(QHostAddress::AnyIPv4); }

Status SimServer::Listen(const QHostAddress& address, bool broadcastReceiver) {
  auto socket = std::make_unique<QUdpSocket>();
  // Unicast sockets are exclusive, so that a port already taken is reported, not shared;
  // the broadcast receiver is shared, so that several emulators of one link all hear a search.
  const auto mode = broadcastReceiver ? (QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
                                      : QUdpSocket::DontShareAddress;
  if (!socket->bind(address, options_.port, mode)) {
    if (socket->error() == QAbstractSocket::SocketResourceError) {
      // A card moved by a write may need one socket more than the start did.
      const std::size_t opening = sockets_.size() + 1;
      return SocketError(ErrorKind::System,
                         QStringLiteral("cannot listen on %1: %2")
                             .arg(Endpoint(address, options_.port),
                                  OutOfSocketsMessage(opening, std::max(SocketsNeeded(), opening),
                                                      CurrentOpenFileLimit())));
    }
    const bool inUse = socket->error() == QAbstractSocket::AddressInUseError;
    return SocketError(
        inUse ? ErrorKind::PortInUse : ErrorKind::Network,
        QStringLiteral("cannot listen on %1: %2")
            .arg(Endpoint(address, options_.port),
                 inUse ? QStringLiteral("the port is in use by another program; choose another "
                                        "with --port")
                       : socket->errorString() +
                             QStringLiteral("; the address must belong to an interface of this "
                                            "host (all of 127.0.0.0/8 does), or use --bind "
                                            "0.0.0.0")));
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
  return Status::Done();
}

Status SimServer::OpenForger(const QHostAddress& address) {
  auto socket = std::make_unique<QUdpSocket>();
  // A forger answers from the cards' port when it can; a fleet bound to all addresses holds
  // that port everywhere, and another port serves a tool that does not look at it either.
  if (!socket->bind(address, options_.port, QUdpSocket::DontShareAddress) &&
      !socket->bind(address, 0, QUdpSocket::DontShareAddress)) {
    return SocketError(ErrorKind::Network,
                       QStringLiteral("cannot forge from %1: %2; the address must belong to an "
                                      "interface of this host (all of 127.0.0.0/8 does)")
                           .arg(address.toString(), socket->errorString()));
  }
  forger_ = std::move(socket);
  return Status::Done();
}

void SimServer::QueueForged(const Handled& handled, const QHostAddress& sender, quint16 senderPort,
                            qint64 dueNs) {
  const bool write = handled.kind == protocol::CardRequestKind::Write;
  for (const CardReply& reply : handled.forged) {
    if (write) {
      writerOf_[reply.card] = {sender, senderPort};
    } else if (const auto writer = writerOf_.find(reply.card);
               writer == writerOf_.end() || writer->second != std::pair(sender, senderPort)) {
      continue;  // only the tool that wrote is fooled; another reader sees the card alone
    }
    Outgoing outgoing;
    outgoing.datagram = ToQByteArray(reply.datagram);
    outgoing.to = sender;
    outgoing.port = senderPort;
    outgoing.via = forger_.get();
    // Beside the card's own answer (the queue keeps its order).
    outgoing.dueNs = dueNs;
    outgoing.card = reply.card;
    outgoing.forged = true;
    queue_.push_back(std::move(outgoing));
  }
}

std::size_t SimServer::SocketsNeeded() const {
  if (!PerAddress()) return 1 + (options_.forgeFrom ? 1 : 0);
  std::unordered_set<quint32> addresses{options_.bind.toIPv4Address()};
  for (const EmulatedCard& card : cards_) addresses.insert(ToNumber(card.Values.CardIP));
  return addresses.size() + (options_.bind.isLoopback() ? 0 : 1) + (options_.forgeFrom ? 1 : 0);
}

Status SimServer::Start() {
  // Refused before the first socket: running into the limit would leave the emulator without a
  // descriptor to spare for anything else.
  if (const Status held = SocketsPastTheLimit(SocketsNeeded(), CurrentOpenFileLimit()); !held) {
    return SocketError(ErrorKind::System, QStringLiteral("cannot listen on %1: %2")
                                              .arg(Endpoint(options_.bind, options_.port),
                                                   QString::fromStdString(held.error().message)));
  }
  if (options_.forgeFrom) {
    if (Status opened = OpenForger(*options_.forgeFrom); !opened) return opened;
  }
  if (Status listening = Listen(options_.bind, false); !listening) return listening;
  if (!PerAddress()) return Status::Done();
  for (const EmulatedCard& card : cards_) {
    const quint32 address = ToNumber(card.Values.CardIP);
    if (socketByAddress_.contains(address)) continue;
    if (Status listening = Listen(QHostAddress(address), false); !listening) return listening;
  }
  if (!options_.bind.isLoopback()) {
    if (Status listening = Listen(kLimitedBroadcast, true); !listening) return listening;
  }
  return Status::Done();
}

QString SimServer::ListeningText() const {
  const QString first = Dotted(cards_.front().Values.CardIP);
  const QString last = Dotted(cards_.back().Values.CardIP);
  return QStringLiteral("listening on %1, %2 card%3 (%4%5), replies to %6%7")
             .arg(Endpoint(options_.bind, options_.port))
             .arg(cards_.size())
             .arg(cards_.size() == 1 ? QString() : QStringLiteral("s"))
             .arg(first, cards_.size() == 1 ? QString() : QStringLiteral(" to ") + last)
             .arg(options_.reply == ReplyMode::Broadcast ? QStringLiteral("255.255.255.255")
                                                         : QStringLiteral("the sender"))
             .arg(PerAddress() ? QStringLiteral(", %1 socket%2")
                                     .arg(sockets_.size())
                                     .arg(sockets_.size() == 1 ? QString() : QStringLiteral("s"))
                               : QString()) +
         (forger_ ? QStringLiteral(", forging replies from %1")
                        .arg(Endpoint(forger_->localAddress(), forger_->localPort()))
                  : QString());
}

QString SimServer::SummaryText() const {
  const ResponderCounters& c = responder_.counters();
  return QStringLiteral(
             "summary: datagrams=%1 searches=%2 reads=%3 writes=%4 ignored-writes=%5 "
             "not-addressed=%6 malformed=%7 replies=%8 dropped=%9 send-failures=%10")
             .arg(c.datagrams)
             .arg(c.searches)
             .arg(c.reads)
             .arg(c.writesStored)
             .arg(c.writesIgnored)
             .arg(c.notAddressed)
             .arg(c.malformed)
             .arg(sendCounters_.repliesSent)
             .arg(sendCounters_.repliesDropped)
             .arg(sendCounters_.sendFailures) +
         (forger_ ? QStringLiteral(" forged=%1").arg(sendCounters_.forgedSent) : QString());
}

void SimServer::Log(const QString& text) const {
  const QByteArray line = text.toUtf8() + '\n';
  std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stdout);
  // Stdout is usually block-buffered on a pipe; the flush lets a script see each line at once.
  std::fflush(stdout);
}

// Reads until nothing is pending, because Qt does not signal readyRead again for datagrams left
// unread.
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
  if (options_.verbose) {
    Log(Indented(QStringLiteral("in  %1 -> %2: ")
                     .arg(Endpoint(sender, senderPort), Endpoint(destination, options_.port)),
                 data));
  }

  const Handled handled = responder_.Handle(ViewOf(data), FromNumber(destination.toIPv4Address()));
  // Before the log says where a card now is, it must already be listening there.
  if (handled.outcome == Verdict::WriteStored) {
    ListenAtNewAddresses(handled.written);
    Q_EMIT writeStored();
  }
  if (options_.verbose) {
    switch (handled.outcome) {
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
        for (const std::size_t card : handled.written) {
          Log(QStringLiteral("    card %1 stored the write; its IP is %2")
                  .arg(card + 1)
                  .arg(Dotted(cards_[card].Values.CardIP)));
        }
        break;
      case Verdict::Answered:
        break;
    }
  }

  const bool broadcast = options_.reply == ReplyMode::Broadcast;
  const qint64 dueNs = clock_.nsecsElapsed() + qint64{options_.delayMs} * 1'000'000;
  for (const CardReply& reply : handled.replies) {
    if (faults_.ShouldDrop()) {
      ++sendCounters_.repliesDropped;
      if (options_.verbose)
        Log(QStringLiteral("    card %1: reply dropped (--drop)").arg(reply.card + 1));
      continue;
    }
    const std::size_t maxSize = handled.kind == protocol::CardRequestKind::Search
                                    ? protocol::kDiscoveryReplyMaxLength
                                    : protocol::kReceiveBufferSize;
    Outgoing outgoing;
    outgoing.datagram = ToQByteArray(faults_.Apply(reply.datagram, maxSize));
    outgoing.to = broadcast ? kLimitedBroadcast : sender;
    outgoing.port = senderPort;
    outgoing.via = SocketForCard(reply.card, socket);
    // Also from a socket of the card's own address: Wine binds such a socket to every address.
    outgoing.from = HostAddress(cards_[reply.card].Values.CardIP);
    outgoing.dueNs = dueNs;
    outgoing.card = reply.card;
    queue_.push_back(std::move(outgoing));
  }
  if (forger_) QueueForged(handled, sender, senderPort, dueNs);
  ScheduleSend();
}

void SimServer::ListenAtNewAddresses(const std::vector<std::size_t>& written) {
  if (!PerAddress()) return;
  for (const std::size_t card : written) {
    const Ipv4 ip = cards_[card].Values.CardIP;
    if (socketByAddress_.contains(ToNumber(ip))) continue;
    if (const Status listening = Listen(HostAddress(ip), false); !listening) {
      Log(QStringLiteral("note: card %1 now has the IP %2, where this host cannot listen; "
                         "reads by MAC still reach it (%3)")
              .arg(card + 1)
              .arg(Dotted(ip), QString::fromStdString(listening.error().message)));
    }
  }
}

void SimServer::ScheduleSend() {
  if (queue_.empty()) {
    sendTimer_.stop();
    return;
  }
  qint64 dueNs = queue_.front().dueNs;
  if (options_.paceUs > 0) dueNs = std::max(dueNs, nextPacedSendNs_);
  const qint64 waitNs = std::max<qint64>(0, dueNs - clock_.nsecsElapsed());
  // Rounded up, so that the timer does not wake just before the reply is due and then spin on zero
  // waits: 1 ns becomes 1 ms, 1,500,000 ns become 2 ms, and 0 stays 0.
  const int waitMs = static_cast<int>((waitNs + 999'999) / 1'000'000);
  // A running timer is only brought forward, not pushed back, so incoming requests cannot postpone
  // a pending send. Waking early is harmless, as SendDue checks the due times again.
  if (!sendTimer_.isActive() || sendTimer_.remainingTime() > waitMs) sendTimer_.start(waitMs);
}

qint64 SimServer::Transmit(Outgoing& outgoing) {
  if (outgoing.from.isNull()) {
    return outgoing.via->writeDatagram(outgoing.datagram, outgoing.to, outgoing.port);
  }
  const qint64 written = SendFromAddress(outgoing.via->socketDescriptor(), outgoing.datagram,
                                         outgoing.to, outgoing.port, outgoing.from);
  if (written >= 0) return written;
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) {
    return outgoing.via->writeDatagram(outgoing.datagram, outgoing.to, outgoing.port);
  }
  // The card's address is none of this host's (a write moved it where the host has no address):
  // the system picks the source.
  if (!senderFallbackTold_) {
    senderFallbackTold_ = true;
    Log(QStringLiteral("note: a reply cannot leave from its card's own address %1 (%2); it "
                       "leaves from the address the system picks")
            .arg(outgoing.from.toString(), QString::fromLocal8Bit(std::strerror(errno))));
  }
  return outgoing.via->writeDatagram(outgoing.datagram, outgoing.to, outgoing.port);
}

void SimServer::SendDue() {
  const qint64 now = clock_.nsecsElapsed();
  const qint64 paceNs = qint64{options_.paceUs} * 1000;
  for (int sent = 0; sent < kMaxSendsPerTurn && !queue_.empty(); ++sent) {
    Outgoing& next = queue_.front();
    if (next.dueNs > now) break;
    if (paceNs > 0) {
      if (nextPacedSendNs_ > now) break;
      nextPacedSendNs_ = std::max(nextPacedSendNs_, now - kPaceSlackNs) + paceNs;
    }
    const qint64 written = Transmit(next);
    if (written < 0 && next.via->error() == QAbstractSocket::TemporaryError) {
      sendTimer_.start(kRetryAfterMs);  // the kernel's queue is full: try again shortly
      return;
    }
    if (written == next.datagram.size()) {
      ++(next.forged ? sendCounters_.forgedSent : sendCounters_.repliesSent);
      if (options_.verbose) {
        Log(Indented(QStringLiteral("out %1 -> %2: %3card %4, ")
                         .arg(Endpoint(next.via->localAddress(),
                                       next.forged ? next.via->localPort() : options_.port),
                              Endpoint(next.to, next.port),
                              next.forged ? QStringLiteral("forged for ") : QString())
                         .arg(next.card + 1),
                     next.datagram));
      }
    } else {
      ++sendCounters_.sendFailures;
      Log(QStringLiteral("card %1: reply to %2 not sent: %3")
              .arg(next.card + 1)
              .arg(Endpoint(next.to, next.port), next.via->errorString()));
    }
    queue_.pop_front();
  }
  ScheduleSend();
}

}  // namespace ledcard::sim
