#pragma once
// The client's side of the wire: one UDP endpoint and the conversation with the cards over it,
// the same conversation the window holds, driven by a script's commands: a search, a read, and
// the write of the cards named (conversation().WriteCards), each card with its confirmation.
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

  // The conversation, whose timer handlers tests drive without waiting, and whose
  // WriteCards writes the cards.
  link::CardConversation& conversation() { return conversation_; }
  void SearchOver();

 Q_SIGNALS:
  void searchFinished();
  void readFinished(const std::optional<ledcard::protocol::ParameterReply>& reply);
  // A search's or a read's request could not be sent (an address that cannot be reached or
  // resolved): the conversation is over. A write tells each card's failure itself.
  void sendFailed(const QString& error);

 private:
  enum class Conversation { None, Search, Read };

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
