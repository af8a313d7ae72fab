#pragma once
// The tool's conversation with the cards, without a widget: the search rounds and the device
// list, the reads of the selected card by IP or by MAC, and every write: the panel's write of
// the card being edited and the write of many cards at once, each with its wait, its
// confirming reads and its verdict (FleetWrite, which it owns). It owns the traffic of one
// datagram port and every rule of the exchange; the window and the command-line client tell it
// what the operator asked for and show what it reports through its signals.
#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

#include "link/conversation_types.h"
#include "link/fleet_write.h"
#include "link/reply_identity.h"
#include "net/datagram_port.h"
#include "protocol/confirmation.h"
#include "protocol/destination.h"
#include "protocol/discovery.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::link {

class CardConversation : public QObject {
  Q_OBJECT
 public:
  // Which request a failed send carried.
  enum class Request { Search, Read, Write };

  explicit CardConversation(net::DatagramPort& port, ConversationTiming timing = {},
                            QObject* parent = nullptr);
  ~CardConversation() override;

  const ConversationState& state() const { return state_; }
  const ConversationTiming& timing() const { return timing_; }
  const protocol::DeviceList& DeviceList() const { return deviceList_; }
  // The confirmation of the panel's last write (idle before the first).
  const protocol::WriteConfirmation& confirmation() const;
  // The card being edited as the last selection named it.
  const CardIdentity& selectedCard() const { return selected_; }

  // The typed search address; when set, searches, reads and writes go to it. Empty: none.
  void setTargetIp(const QString& target) { state_.TargetIP = target; }
  // The cards' UDP port: 8800, another for emulators that leave 8800 free.
  void setCardPort(quint16 port) { cardPort_ = port; }
  // New intervals for the timers (from the next time each starts).
  void setTiming(const ConversationTiming& timing);
  // The subnet of the bound address, to tell why a card moved by a write falls silent.
  void setLocalSubnet(std::optional<Ipv4> address, std::optional<Ipv4> mask);

  // ---- search
  // Empties the device list and starts the rounds: tSendSpan sends at most `searchTimes`
  // requests; discovery replies are listed until EndSearch.
  void BeginSearch(int searchTimes);
  // The search window closed (or the client's search time is over): no more requests, no more
  // rows.
  void EndSearch();
  bool searching() const { return searching_; }
  // One request at once, outside the rounds (the client's first).
  void SendSearchRequest();

  // ---- selection and reads
  // A double click on a row (and the end of a search): the row's IP and MAC texts become the
  // card being edited, addressed by MAC when its search reply said version 54 or more.
  void SelectDevice(const QString& ipText, const QString& macText);
  // A single click on a row: its IP becomes SelectedDeviceIP; the MAC and the addressing stay.
  void RowClicked(const QString& ipText, const QString& macText);
  // A card named outright (the client's --ip or --mac): read and written by MAC or by IP as
  // given; `mac` is what a write names the card by, and what its replies must carry.
  void SelectCard(const QString& ipText, const std::optional<MacBytes>& mac, bool byMac);
  // The read request of the selected card.
  void QueryParameters();
  // A read of the card being edited waits for its answer, which the panel will show.
  bool readOfSelectionPending() const { return readOfSelectionPending_; }
  // A refresh: the acknowledgement is cleared, the card read again; a running confirmation
  // goes on.
  void Refresh();

  // ---- writes
  // The panel's write: builds the write request for the selected card and sends it; then waits
  // and confirms. Refused values come back as the error; a failed send is reported by
  // sendFailed. It replaces a panel's write still being confirmed.
  Status SubmitWrite(const protocol::ParameterSet& values);
  bool writePending() const { return fleet_.running() && singleWrite_; }
  // Many cards written at once (the window's several rows, the client's --ip and --mac), each
  // read first and given the values `values` makes of its reply; fleet() reports each card.
  void WriteCards(std::vector<FleetCard> cards, FleetWrite::CardValues values,
                  int maxInFlight = FleetWrite::kDefaultMaxInFlight);
  bool writingSeveral() const { return fleet_.running() && !singleWrite_; }
  // A list row as a card of such a write: addressed by MAC when its search reply said version
  // 54 or more, as a double click on it would.
  FleetCard CardOfRow(const QString& ipText, const QString& macText) const;
  FleetWrite& fleet() { return fleet_; }
  const FleetWrite& fleet() const { return fleet_; }

  // ---- timers: the handlers tests call
  QTimer* tSendSpan() { return &tSendSpan_; }
  QTimer* tDelay() { return fleet_.tDelay(); }
  QTimer* tMody() { return fleet_.tMody(); }
  QTimer* tAnswer() { return &tAnswer_; }
  QTimer* tRediscover() { return fleet_.tRediscover(); }
  void tSendSpanTimer();
  void tDelayTimer() { fleet_.tDelayTimer(); }
  void tModyTimer() { fleet_.tModyTimer(); }
  void tAnswerTimer();
  void tRediscoverTimer() { fleet_.tRediscoverTimer(); }

  // Every datagram the port receives: routed once by protocol::Classify.
  void UDPBSerUDPRead(const net::ReceivedDatagram& datagram);

 Q_SIGNALS:
  // A search began (with 0 cards) or listed one more card: the rows it has listed so far.
  void searchProgress(int cardsFound);
  // The search is over; it listed this many cards.
  void searchEnded(int cardsFound);
  // A new row of the running search.
  void cardFound(const ledcard::protocol::NewDevice& device);
  // A read of the card being edited went out (a selection's or a refresh's, not a confirming
  // read), to the card at `address`.
  void readSent(const QString& address);
  // A parameter reply that answers a read of the card being edited (its selection's read, a
  // refresh, a confirming read of its write): show it.
  void parameterReplyReceived(const ledcard::protocol::ParameterReply& reply);
  // The card being edited did not answer a read within readAnswerMs.
  void readUnanswered(const QString& address);
  // The write request went out to the card known at `cardIp` (by broadcast, for a card written
  // by MAC); the wait before the first confirming read has begun.
  void writeSent(const QString& cardIp, int waitMs);
  // The wait is over; a card whose IP the write changed is now asked at its new address.
  void writeWaitOver(const QString& oldIp, const QString& newIp);
  // A confirming read went out: `number` of `of`.
  void confirmingReadSent(int number, int of);
  // The write's outcome.
  void writeConfirmed(const ledcard::link::WriteVerdict& verdict);
  void writeNotConfirmed(const ledcard::link::WriteVerdict& verdict);
  // A send failed; the search timer has been stopped.
  void sendFailed(ledcard::link::CardConversation::Request request, const QString& reason);
  // A datagram that reached the port but is no answer for this conversation, and why.
  void datagramIgnored(const QString& why);
  // A discovery datagram arrived while a search runs (repeats included).
  void searchReplyArrived();
  // The wire: every datagram out and in (connect only where they are shown).
  void datagramSent(const ledcard::protocol::Destination& destination, const QByteArray& bytes);
  void datagramArrived(const ledcard::Ipv4& sender, quint16 senderPort, const QByteArray& bytes);

 protected:
  void connectNotify(const QMetaMethod& signal) override;
  void disconnectNotify(const QMetaMethod& signal) override;

 private:
  // Whether the per-datagram signals have receivers, asked again after connections changed
  // rather than once a datagram of a burst.
  void NoteConnections();
  bool Send(Request request, const protocol::Destination& destination, ByteView datagram);
  // The datagram on the wire, logged; every request goes out here.
  Status Transmit(const protocol::Destination& destination, ByteView datagram);
  protocol::Destination ReadOrWriteDestination() const;
  protocol::Destination SearchDestination(std::string_view target) const;
  FleetWrite::RunOptions RunOptions(int maxInFlight) const;
  void HandleDiscoveryReply(const net::ReceivedDatagram& datagram);
  void HandleParameterReply(const protocol::ParameterReply& reply, const Ipv4& sender);
  std::optional<std::string> NotForThePanel(const protocol::ParameterReply& reply,
                                            const Ipv4& sender) const;
  void ListenToWrites();
  bool WrittenCardIsSelected() const;
  void MirrorConfirmation();

  net::DatagramPort& port_;
  ConversationTiming timing_;
  ConversationState state_;
  protocol::DeviceList deviceList_;
  int searchTimes_ = 0;
  quint16 cardPort_ = 8800;
  bool searching_ = false;
  bool connectionsNoted_ = false;
  bool datagramArrivedConnected_ = false;
  bool searchReplyArrivedConnected_ = false;

  // The card being edited as its replies name it: nothing until a card is selected.
  CardIdentity selected_;
  // A read of it (a selection's, a refresh's, a confirming read of its write) waits for its
  // answer: only such an answer is shown.
  bool readOfSelectionPending_ = false;
  // The card IP its last reply carried, since it was selected.
  std::optional<Ipv4> selectedReportedIp_;
  std::optional<int> selectedReportedIpConfigMode_;

  std::optional<Ipv4> localAddress_;
  std::optional<Ipv4> localMask_;

  // Every write; singleWrite_: its run is the panel's write of the card being edited.
  FleetWrite fleet_;
  bool singleWrite_ = false;
  bool writeFailureTold_ = false;  // a write to several cards tells its first failed send

  QTimer tSendSpan_;
  QTimer tAnswer_;
};

}  // namespace ledcard::link
