#pragma once
// The emulator on the wire: the sockets the cards listen on, the replies they send (paced,
// delayed, lost or garbled as asked) and the log of both.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTimer>
#include <deque>
#include <memory>
#include <unordered_map>
#include <vector>

#include "card_fleet.h"
#include "card_responder.h"
#include "protocol/status.h"
#include "reply_faults.h"
#include "sim_options.h"

class QNetworkDatagram;
class QUdpSocket;

namespace ledcard::sim {

struct SendCounters {
  long long repliesSent = 0;
  long long repliesDropped = 0;  // by --drop
  long long sendFailures = 0;
  long long forgedSent = 0;  // by --forge-from
};

class SimServer : public QObject {
  Q_OBJECT
 public:
  SimServer(const SimOptions& options, std::vector<EmulatedCard> cards, QObject* parent = nullptr);
  ~SimServer() override;

  // Opens every socket: on all addresses, or on the bound address and on each card's IP (and,
  // off loopback, on 255.255.255.255 for broadcasts). An error when one cannot be opened:
  // PortInUse, Network, or System when the system ran out of sockets, naming the limit and how
  // to raise it.
  Status Start();
  // How many sockets Start opens.
  std::size_t SocketsNeeded() const;

  // "listening on 127.0.31.1:18801, 3 cards (127.0.31.1 to 127.0.31.3), ..."
  QString ListeningText() const;
  // "summary: datagrams=... malformed=..." (key=value pairs for scripts).
  QString SummaryText() const;
  const std::vector<EmulatedCard>& cards() const { return cards_; }

 Q_SIGNALS:
  // A card stored a write: the state file is behind.
  void writeStored();

 private:
  struct Outgoing {
    QByteArray datagram;
    QHostAddress to;
    quint16 port = 0;
    QUdpSocket* via = nullptr;
    // The card's own address: a card answers from its own IP, and a tool takes a reply only
    // from the address of the card it names; a socket bound to every address would leave it
    // to the system.
    QHostAddress from;
    qint64 dueNs = 0;
    std::size_t card = 0;
    bool forged = false;  // sent by the forger, in the card's name
  };

  Status Listen(const QHostAddress& address, bool broadcastReceiver);
  qint64 Transmit(Outgoing& outgoing);
  Status OpenForger(const QHostAddress& address);
  void QueueForged(const Handled& handled, const QHostAddress& sender, quint16 senderPort,
                   qint64 dueNs);
  void Drain(QUdpSocket* socket);
  void HandleDatagram(QUdpSocket* socket, const QNetworkDatagram& datagram);
  void ListenAtNewAddresses(const std::vector<std::size_t>& written);
  void ScheduleSend();
  void SendDue();
  QUdpSocket* SocketForCard(std::size_t card, QUdpSocket* received) const;
  void Log(const QString& text) const;
  bool PerAddress() const;

  SimOptions options_;
  std::vector<EmulatedCard> cards_;
  CardResponder responder_;
  ReplyFaults faults_;
  std::vector<std::unique_ptr<QUdpSocket>> sockets_;
  std::unordered_map<quint32, QUdpSocket*> socketByAddress_;
  std::deque<Outgoing> queue_;
  // --forge-from: the forger's socket, and the host and port that wrote each card, the only
  // one the forger answers.
  std::unique_ptr<QUdpSocket> forger_;
  std::unordered_map<std::size_t, std::pair<QHostAddress, quint16>> writerOf_;
  QTimer sendTimer_;
  QElapsedTimer clock_;
  qint64 nextPacedSendNs_ = 0;
  SendCounters sendCounters_;
  bool senderFallbackTold_ = false;
};

}  // namespace ledcard::sim
