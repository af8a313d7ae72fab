#pragma once
// The client's side of the wire: one UDP endpoint and the conversation with the cards over it,
// the same conversation the window holds, driven by a script's commands: a search, a read, a
// write with its confirmation.
//
// One conversation runs at a time. A parameter reply carries no request id, so two reads in
// flight at once could not be told apart; the fleet commands therefore go card after card.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "link/card_conversation.h"
#include "net/udp_endpoint.h"
#include "protocol/bytes.h"
#include "protocol/discovery.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/status.h"
#include "protocol/write_check.h"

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

struct WriteOutcome {
  enum class Verdict { Confirmed, NotConfirmed };
  Verdict verdict = Verdict::NotConfirmed;
  protocol::ParameterSet written;
  // The last reply compared with what was written; nothing when no confirming read was answered.
  std::optional<protocol::ParameterReply> lastReply;
  std::vector<protocol::FieldDifference> differences;
  QString answeredAt;  // where the card answered, when it did
  link::SilenceReason silence = link::SilenceReason::None;
  bool foundAgain = false;  // found by a search for its MAC after the confirming reads
};

class CardClient : public QObject {
  Q_OBJECT
 public:
  explicit CardClient(ClientSettings settings, QObject* parent = nullptr);

  // Binds the endpoint; the error says why it failed.
  Status Open();

  // Sends the search request at once and every roundMs until durationMs have passed.
  void StartSearch(int durationMs, int roundMs);
  // Each new card of a search as its reply is read. A fleet's cards come a microsecond or two
  // apart, so they are handed on by a plain call, not by a signal of their own.
  void setDeviceHandler(std::function<void(const protocol::NewDevice&)> handler) {
    deviceHandler_ = std::move(handler);
  }
  const protocol::DeviceList& devices() const { return conversation_.DeviceList(); }
  // Microseconds from the search's start to its first reply, and to the end of the turn of the
  // event loop that handed on the last new card, its row written out by then.
  std::optional<qint64> firstReplyUs() const { return firstReplyUs_; }
  std::optional<qint64> lastRowUs() const { return lastRowUs_; }

  // One read request; readFinished with the reply, or with nothing after timeoutMs.
  void StartRead(const CardAddress& card, int timeoutMs);

  // Writes `written` to the card and confirms it: the wait, up to three confirming reads, the
  // verdict. `cardMac` is the MAC the write names the card by (its reply's). A card whose IP
  // the write changes is read at its new address.
  void StartWrite(const CardAddress& card, const MacBytes& cardMac,
                  const protocol::ParameterSet& written, const WriteTiming& timing);

  // The conversation, whose timer handlers tests drive without waiting.
  link::CardConversation& conversation() { return conversation_; }
  void SearchOver();

 Q_SIGNALS:
  void searchFinished();
  void readFinished(const std::optional<ledcard::protocol::ParameterReply>& reply);
  void writeFinished(const ledcard::ctl::WriteOutcome& outcome);
  // A send failed (an address that cannot be reached or resolved): the conversation is over.
  void sendFailed(const QString& error);
  // A write refused before anything was sent.
  void writeRefused(const ledcard::Error& error);

 private:
  enum class Conversation { None, Search, Read, Write };

  void FinishWrite(const link::WriteVerdict& verdict);
  void NoteLastRowTime();

  ClientSettings settings_;
  net::UdpEndpoint endpoint_;
  link::CardConversation conversation_;
  Conversation running_ = Conversation::None;
  QElapsedTimer searchClock_;
  std::optional<qint64> firstReplyUs_;
  QMetaObject::Connection firstReplyWatch_;
  std::optional<qint64> lastRowUs_;
  bool lastRowTimePending_ = false;
  std::function<void(const protocol::NewDevice&)> deviceHandler_;
  QTimer searchEndTimer_;
};

}  // namespace ledcard::ctl
