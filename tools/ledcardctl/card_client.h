#pragma once
// The client's side of the wire: one UDP endpoint, and the three conversations a script needs
// (a search, a read, a write with its confirmation), each driven by timers on the event loop.
//
// One conversation runs at a time. A parameter reply carries no request id, so two reads in
// flight at once could not be told apart; the fleet commands therefore go card after card.
#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "net/udp_endpoint.h"
#include "protocol/bytes.h"
#include "protocol/confirmation.h"
#include "protocol/destination.h"
#include "protocol/discovery.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"

namespace ledcard::ctl {

struct ClientSettings {
  QString localAddress;
  quint16 localPort = 4400;
  QString target;  // every request goes here when set
  quint16 cardPort = 8800;
  bool verbose = false;  // every datagram on standard error
};

// How a card is reached: by its IP (0x14 to that address) or by its MAC (0x44 by broadcast).
struct CardAddress {
  bool byMac = false;
  std::string ip;  // IP addressing: the card's address
  MacBytes mac{};  // MAC addressing: the MAC named in the request
};

struct WriteTiming {
  std::optional<int> delayMs;  // replaces the confirmation's own wait (5 s, 10 s with a domain)
  int intervalMs = protocol::WriteConfirmation::kIntervalMs;
};

// A written field that the card's last reply did not report back as written.
struct FieldDifference {
  std::string field;                    // "CardIP"
  std::string written;                  // "192.168.1.101"
  std::optional<std::string> reported;  // nothing when the reply did not carry the field
};

struct WriteOutcome {
  enum class Verdict { Confirmed, NotConfirmed };
  Verdict verdict = Verdict::NotConfirmed;
  protocol::ExpectedAddresses expected;
  // The last reply compared with what was written; nothing when no confirming read was answered.
  std::optional<protocol::ParameterReply> lastReply;
  std::vector<std::string> differingFields;
  // The differing fields with both values. Left empty by the conversation, the client fills
  // it from expected, lastReply and differingFields (FillDifferences).
  std::vector<FieldDifference> differences;
};

class CardClient : public QObject {
  Q_OBJECT
 public:
  explicit CardClient(ClientSettings settings, QObject* parent = nullptr);

  // Binds the endpoint; the text says why it failed.
  std::optional<QString> open();

  // Sends the search request at once and every roundMs until durationMs have passed.
  void startSearch(int durationMs, int roundMs);
  const protocol::DeviceList& devices() const { return devices_; }
  // Milliseconds since the search started at its first reply and at its last new row.
  std::optional<qint64> firstReplyMs() const { return firstReplyMs_; }
  std::optional<qint64> lastRowMs() const { return lastRowMs_; }

  // One read request; readFinished with the reply, or with nothing after timeoutMs.
  void startRead(const CardAddress& card, int timeoutMs);

  // Sends the write request and confirms it: the wait, up to three confirming reads, the
  // verdict (all by WriteConfirmation). A card whose IP the write changes is read at its new
  // address. `written` is what the request carries.
  void startWrite(const CardAddress& card, const Bytes& request,
                  const protocol::ParameterSet& written, const WriteTiming& timing);

  // Timer handlers, named so that a test can drive them without waiting.
  void searchRoundDue();
  void searchOver();
  void readTimedOut();
  void writeDelayElapsed();
  void confirmTick();

 Q_SIGNALS:
  void deviceFound(const ledcard::protocol::NewDevice& device);
  void searchFinished();
  void readFinished(const std::optional<ledcard::protocol::ParameterReply>& reply);
  void writeFinished(const ledcard::ctl::WriteOutcome& outcome);
  // A send failed (an address that cannot be reached or resolved): the conversation is over.
  void sendFailed(const QString& error);

 private:
  enum class Conversation { None, Search, Read, Write };

  void handleDatagram(const QByteArray& datagram);
  void handleParameterReply(const protocol::ParameterReply& reply);
  void finishWrite(WriteOutcome::Verdict verdict);
  bool send(const protocol::Destination& destination, const Bytes& datagram);
  bool sendRead(const CardAddress& card);
  protocol::Destination destinationFor(protocol::RequestKind kind, const CardAddress& card) const;
  void stopTimers();

  ClientSettings settings_;
  net::UdpEndpoint endpoint_;
  Conversation conversation_ = Conversation::None;

  protocol::DeviceList devices_;
  QElapsedTimer searchClock_;
  std::optional<qint64> firstReplyMs_;
  std::optional<qint64> lastRowMs_;
  QTimer searchRoundTimer_;
  QTimer searchEndTimer_;

  QTimer readTimeoutTimer_;
  // Once the card's MAC is known, a reply naming another card is not taken for its answer
  // (a late answer of the card before it in a fleet write, say).
  std::optional<MacBytes> expectedMac_;

  CardAddress writeCard_;
  protocol::WriteConfirmation confirmation_;
  std::optional<protocol::ParameterReply> lastComparedReply_;
  QTimer writeDelayTimer_;
  QTimer confirmTimer_;
};

}  // namespace ledcard::ctl
