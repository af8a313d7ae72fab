#include "link/card_conversation.h"

#include <QMetaMethod>

#include "common/qt_bytes.h"
#include "link/link_log.h"
#include "link/wire_log.h"
#include "protocol/classify.h"
#include "protocol/conversions.h"
#include "protocol/frames.h"

namespace ledcard::link {

namespace {

void SetUp(QTimer& timer, const char* name, int intervalMs, bool singleShot) {
  timer.setObjectName(QString::fromLatin1(name));
  timer.setInterval(intervalMs);
  timer.setSingleShot(singleShot);
}

QString HostText(const protocol::Destination& destination) {
  return FromUtf8(destination.host) + QLatin1Char(':') + QString::number(destination.port);
}

}  // namespace

CardConversation::CardConversation(net::DatagramPort& port, ConversationTiming timing,
                                   QObject* parent)
    : QObject(parent),
      port_(port),
      timing_(timing),
      fleet_([this](const protocol::Destination& destination,
                    ByteView datagram) { return Transmit(destination, datagram); },
             timing, this),
      tSendSpan_(this),
      tAnswer_(this) {
  SetUp(tSendSpan_, "tSendSpan", timing_.searchRoundMs, false);
  SetUp(tAnswer_, "tAnswer", timing_.readAnswerMs, true);
  connect(&tSendSpan_, &QTimer::timeout, this, &CardConversation::tSendSpanTimer);
  connect(&tAnswer_, &QTimer::timeout, this, &CardConversation::tAnswerTimer);
  ListenToWrites();
  port_.setReceiver([this](const net::ReceivedDatagram& datagram) { UDPBSerUDPRead(datagram); });
}

// The port is only referenced, not owned, and may live on; without this reset its next datagram
// would call into a destroyed object.
CardConversation::~CardConversation() { port_.setReceiver({}); }

void CardConversation::setLocalSubnet(std::optional<Ipv4> address, std::optional<Ipv4> mask) {
  localAddress_ = address;
  localMask_ = mask;
}

Status CardConversation::Transmit(const protocol::Destination& destination, ByteView datagram) {
  const Status sent = port_.send(destination, datagram);
  if (!sent) {
    qCDebug(lcLedcardLink).noquote()
        << "send to" << HostText(destination) << "failed:" << FromUtf8(sent.error().message);
    return sent;
  }
  if (lcLedcardWire().isDebugEnabled()) {
    qCDebug(lcLedcardWire).noquote()
        << "->" << HostText(destination) + QLatin1Char(':') << WireLogText(ToQByteArray(datagram));
  }
  static const QMetaMethod sentSignal = QMetaMethod::fromSignal(&CardConversation::datagramSent);
  if (isSignalConnected(sentSignal)) Q_EMIT datagramSent(destination, ToQByteArray(datagram));
  return sent;
}

bool CardConversation::Send(Request request, const protocol::Destination& destination,
                            ByteView datagram) {
  const Status sent = Transmit(destination, datagram);
  if (!sent) {
    tSendSpan_.stop();
    Q_EMIT sendFailed(request, FromUtf8(sent.error().message));
    return false;
  }
  return true;
}

protocol::Destination CardConversation::ReadOrWriteDestination() const {
  protocol::Destination destination = protocol::DestinationFor(
      protocol::RequestKind::ReadOrWrite, state_.UseMacAddressing, state_.TargetIP.toStdString(),
      state_.SelectedDeviceIP.toStdString());
  // The configured port replaces whatever port DestinationFor chose, so setCardPort holds for
  // reads and writes as well as for searches.
  destination.port = cardPort_;
  return destination;
}

protocol::Destination CardConversation::SearchDestination(std::string_view target) const {
  protocol::Destination destination =
      protocol::DestinationFor(protocol::RequestKind::Search, false, target, std::string_view());
  destination.port = cardPort_;
  return destination;
}

void CardConversation::setTiming(const ConversationTiming& timing) {
  timing_ = timing;
  tSendSpan_.setInterval(timing_.searchRoundMs);
  tAnswer_.setInterval(timing_.readAnswerMs);
  fleet_.setTiming(timing_);
}

// ---- receiving

// Qt may call these with its connection lock held: the question waits for the next datagram.
void CardConversation::connectNotify(const QMetaMethod&) { connectionsNoted_ = false; }
void CardConversation::disconnectNotify(const QMetaMethod&) { connectionsNoted_ = false; }

void CardConversation::NoteConnections() {
  static const QMetaMethod datagramArrivedSignal =
      QMetaMethod::fromSignal(&CardConversation::datagramArrived);
  static const QMetaMethod searchReplyArrivedSignal =
      QMetaMethod::fromSignal(&CardConversation::searchReplyArrived);
  datagramArrivedConnected_ = isSignalConnected(datagramArrivedSignal);
  searchReplyArrivedConnected_ = isSignalConnected(searchReplyArrivedSignal);
  connectionsNoted_ = true;
}

void CardConversation::UDPBSerUDPRead(const net::ReceivedDatagram& datagram) {
  if (!connectionsNoted_) NoteConnections();
  if (lcLedcardWire().isDebugEnabled()) {
    qCDebug(lcLedcardWire).noquote() << "<-"
                                     << FromUtf8(DottedText(datagram.sender)) + QLatin1Char(':') +
                                            QString::number(datagram.senderPort) + QLatin1Char(':')
                                     << WireLogText(ToQByteArray(datagram.bytes));
  }
  if (datagramArrivedConnected_) {
    Q_EMIT datagramArrived(datagram.sender, datagram.senderPort, ToQByteArray(datagram.bytes));
  }
  switch (protocol::Classify(datagram.bytes)) {
    case protocol::DatagramKind::DiscoveryReply:
      HandleDiscoveryReply(datagram);
      break;
    case protocol::DatagramKind::ParameterReply:
      HandleParameterReply(protocol::DecodeParameterReply(datagram.bytes), datagram.sender);
      break;
    case protocol::DatagramKind::Nothing:
      Q_EMIT datagramIgnored(QStringLiteral("a long datagram without any parameter frame"));
      break;
  }
}

// ---- search

void CardConversation::BeginSearch(int searchTimes) {
  deviceList_.Clear();
  state_.SearchRound = 1;
  searchTimes_ = searchTimes;
  searching_ = true;
  // The first request of the rounds goes out one interval later, after 1200 ms by default; a
  // caller who wants one at once uses SendSearchRequest.
  tSendSpan_.start();
  Q_EMIT searchProgress(0);
}

void CardConversation::EndSearch() {
  tSendSpan_.stop();
  // searchEnded goes out once for a search: a second call, or one without a search, only stops the
  // timer.
  if (!searching_) return;
  searching_ = false;
  Q_EMIT searchEnded(static_cast<int>(deviceList_.size()));
}

// With searchTimes_ at 3, the first two ticks raise the round to 2 and 3 and send; the third sets
// it back to 1, stops the timer and still sends, which makes three requests.
void CardConversation::tSendSpanTimer() {
  // At most SearchTimes requests; the search itself lasts until EndSearch.
  if (state_.SearchRound < searchTimes_) {
    ++state_.SearchRound;
  } else {
    state_.SearchRound = 1;
    tSendSpan_.stop();
  }
  SendSearchRequest();
}

void CardConversation::SendSearchRequest() {
  Send(Request::Search, SearchDestination(state_.TargetIP.toStdString()),
       protocol::SearchRequest());
}

void CardConversation::HandleDiscoveryReply(const net::ReceivedDatagram& datagram) {
  if (fleet_.searchingForACard()) fleet_.DiscoveryReplyArrived(datagram.bytes, datagram.sender);
  // Replies outside a search (late ones, a card's own announcements) add nothing.
  if (!searching_) return;
  if (searchReplyArrivedConnected_) Q_EMIT searchReplyArrived();
  if (std::optional<protocol::NewDevice> device = deviceList_.Accept(datagram.bytes)) {
    Q_EMIT cardFound(*device);
    Q_EMIT searchProgress(static_cast<int>(deviceList_.size()));
  }
}

// ---- selection and reads

void CardConversation::SelectDevice(const QString& ipText, const QString& macText) {
  const std::string mac = macText.trimmed().toStdString();
  state_.SelectedDeviceIP = ipText;
  state_.UseMacAddressing = false;
  if (!mac.empty()) {
    // Pairs of the form 00:1A:2B:3C:4D:5E; a shorter text leaves the missing bytes 0.
    for (std::size_t i = 0; i < state_.SelectedDeviceMAC.size(); ++i) {
      const std::size_t at = 3 * i;
      const std::string pair = at < mac.size() ? mac.substr(at, 2) : std::string();
      state_.SelectedDeviceMAC[i] = static_cast<std::uint8_t>(protocol::HexTextToInt(pair));
    }
    if (const std::optional<protocol::rModemInfo> record = deviceList_.FindByMac(mac)) {
      state_.UseMacAddressing = protocol::UsesMacAddressing(record->VersionByte);
    }
  }
  selected_ = CardIdentity{};
  selected_.mac = KnownMac(macText);
  const std::optional<Ipv4> ip = KnownIp(ipText);
  selected_.ip = state_.UseMacAddressing ? std::nullopt : ip;
  if (ip) selected_.AddSender(*ip);
  selectedReportedIp_.reset();
  selectedReportedIpConfigMode_.reset();
  readOfSelectionPending_ = false;
}

void CardConversation::RowClicked(const QString& ipText, const QString& macText) {
  state_.SelectedDeviceIP = ipText;
  // Under MAC addressing the next read still names the card read before; under IP
  // addressing it goes to the clicked card, and its replies must name that one.
  if (!state_.UseMacAddressing) {
    selected_ = CardIdentity{};
    selected_.mac = KnownMac(macText);
    selected_.ip = KnownIp(ipText);
    if (selected_.ip) selected_.AddSender(*selected_.ip);
    selectedReportedIp_.reset();
    selectedReportedIpConfigMode_.reset();
    readOfSelectionPending_ = false;
  }
}

void CardConversation::SelectCard(const QString& ipText, const std::optional<MacBytes>& mac,
                                  bool byMac) {
  // The same card named again (now with the MAC its reply gave) keeps what it reported.
  const bool sameCard = ipText == state_.SelectedDeviceIP && byMac == state_.UseMacAddressing &&
                        (!selected_.mac || selected_.mac == mac);
  state_.SelectedDeviceIP = ipText;
  state_.UseMacAddressing = byMac;
  if (mac) state_.SelectedDeviceMAC = *mac;
  const std::vector<Ipv4> senders = sameCard ? selected_.senders : std::vector<Ipv4>();
  selected_ = CardIdentity{mac, byMac ? std::nullopt : KnownIp(ipText), senders};
  if (const std::optional<Ipv4> ip = KnownIp(ipText)) selected_.AddSender(*ip);
  if (!sameCard) {
    selectedReportedIp_.reset();
    selectedReportedIpConfigMode_.reset();
    readOfSelectionPending_ = false;
  }
}

void CardConversation::QueryParameters() {
  const protocol::Destination destination = ReadOrWriteDestination();
  const Bytes request = state_.UseMacAddressing
                            ? protocol::ReadRequestByMac(state_.SelectedDeviceMAC)
                            : protocol::ReadRequestByIp();
  if (!Send(Request::Read, destination, request)) return;
  readOfSelectionPending_ = true;
  tAnswer_.start();
  Q_EMIT readSent(state_.SelectedDeviceIP);
}

void CardConversation::Refresh() {
  state_.WriteAcknowledged = false;
  if (singleWrite_) fleet_.Refreshed();
  QueryParameters();
}

void CardConversation::tAnswerTimer() {
  // The timer is single-shot, so this matters when the handler is called directly: a pending
  // timeout would otherwise report the same read again.
  tAnswer_.stop();
  Q_EMIT readUnanswered(state_.SelectedDeviceIP);
}

std::optional<std::string> CardConversation::NotForThePanel(const protocol::ParameterReply& reply,
                                                            const Ipv4& sender) const {
  if (!readOfSelectionPending_) return "no read of the card being edited waits for an answer";
  if (selected_.any()) {
    if (std::optional<std::string> why = OtherCardNamed(reply, selected_)) return why;
  }
  return SenderNotTheCard(reply, sender, selected_, KnownIp(state_.TargetIP));
}

void CardConversation::HandleParameterReply(const protocol::ParameterReply& reply,
                                            const Ipv4& sender) {
  // Shown first: the confirmation of a write of the card being edited compares a reply the
  // panel already shows.
  const std::optional<std::string> notShown = NotForThePanel(reply, sender);
  if (!notShown) {
    readOfSelectionPending_ = false;
    tAnswer_.stop();
    if (reply.CardIP) selectedReportedIp_ = reply.CardIP;
    if (reply.Config && !reply.Config->TwoByteForm) {
      selectedReportedIpConfigMode_ = reply.Config->IpConfigMode;
    }
    Q_EMIT parameterReplyReceived(reply);
  }
  const FleetWrite::Routed routed = fleet_.ParameterReplyArrived(reply, sender);
  if (notShown && !routed.taken) {
    const std::string& why = routed.whyIgnored.empty() ? *notShown : routed.whyIgnored;
    qCDebug(lcLedcardLink).noquote()
        << "reply from" << FromUtf8(DottedText(sender)) << "ignored:" << FromUtf8(why);
    Q_EMIT datagramIgnored(FromUtf8(why));
  }
}

}  // namespace ledcard::link
