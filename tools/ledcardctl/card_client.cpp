#include "card_client.h"

#include "protocol/frames.h"
#include "wire_trace.h"

namespace ledcard::ctl {

using protocol::Destination;
using protocol::ParameterReply;
using protocol::RequestKind;

namespace {

QByteArray ToQByteArray(const Bytes& bytes) {
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

ByteView ViewOf(const QByteArray& datagram) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(datagram.constData()),
                  static_cast<std::size_t>(datagram.size()));
}

}  // namespace

CardClient::CardClient(ClientSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)) {
  connect(&endpoint_, &net::UdpEndpoint::datagramReceived, this, &CardClient::handleDatagram);
  searchRoundTimer_.setTimerType(Qt::PreciseTimer);
  searchEndTimer_.setSingleShot(true);
  readTimeoutTimer_.setSingleShot(true);
  writeDelayTimer_.setSingleShot(true);
  confirmTimer_.setTimerType(Qt::PreciseTimer);
  connect(&searchRoundTimer_, &QTimer::timeout, this, &CardClient::searchRoundDue);
  connect(&searchEndTimer_, &QTimer::timeout, this, &CardClient::searchOver);
  connect(&readTimeoutTimer_, &QTimer::timeout, this, &CardClient::readTimedOut);
  connect(&writeDelayTimer_, &QTimer::timeout, this, &CardClient::writeDelayElapsed);
  connect(&confirmTimer_, &QTimer::timeout, this, &CardClient::confirmTick);
}

std::optional<QString> CardClient::open() {
  return endpoint_.bind(settings_.localAddress, settings_.localPort);
}

Destination CardClient::destinationFor(RequestKind kind, const CardAddress& card) const {
  Destination destination =
      protocol::DestinationFor(kind, card.byMac, settings_.target.toStdString(), card.ip);
  destination.port = settings_.cardPort;
  return destination;
}

bool CardClient::send(const Destination& destination, const Bytes& datagram) {
  if (settings_.verbose) TraceSent(destination, datagram);
  if (const auto error = endpoint_.send(destination, ToQByteArray(datagram))) {
    stopTimers();
    conversation_ = Conversation::None;
    Q_EMIT sendFailed(*error);
    return false;
  }
  return true;
}

bool CardClient::sendRead(const CardAddress& card) {
  const Bytes request =
      card.byMac ? protocol::ReadRequestByMac(card.mac) : protocol::ReadRequestByIp();
  return send(destinationFor(RequestKind::ReadOrWrite, card), request);
}

void CardClient::stopTimers() {
  searchRoundTimer_.stop();
  searchEndTimer_.stop();
  readTimeoutTimer_.stop();
  writeDelayTimer_.stop();
  confirmTimer_.stop();
}

// ---- search

void CardClient::startSearch(int durationMs, int roundMs) {
  stopTimers();
  conversation_ = Conversation::Search;
  devices_.Clear();
  firstReplyMs_.reset();
  lastRowMs_.reset();
  searchClock_.start();
  searchRoundTimer_.setInterval(roundMs);
  searchEndTimer_.setInterval(durationMs);
  searchRoundTimer_.start();
  searchEndTimer_.start();
  searchRoundDue();
}

void CardClient::searchRoundDue() {
  if (conversation_ != Conversation::Search) return;
  send(destinationFor(RequestKind::Search, CardAddress{}), protocol::SearchRequest());
}

void CardClient::searchOver() {
  if (conversation_ != Conversation::Search) return;
  stopTimers();
  conversation_ = Conversation::None;
  Q_EMIT searchFinished();
}

// ---- read

void CardClient::startRead(const CardAddress& card, int timeoutMs) {
  stopTimers();
  conversation_ = Conversation::Read;
  expectedMac_ = card.byMac ? std::optional<MacBytes>(card.mac) : std::nullopt;
  if (!sendRead(card)) return;
  readTimeoutTimer_.setInterval(timeoutMs);
  readTimeoutTimer_.start();
}

void CardClient::readTimedOut() {
  if (conversation_ != Conversation::Read) return;
  stopTimers();
  conversation_ = Conversation::None;
  Q_EMIT readFinished(std::nullopt);
}

// ---- write and confirmation

void CardClient::startWrite(const CardAddress& card, const Bytes& request,
                            const protocol::ParameterSet& written, const WriteTiming& timing) {
  stopTimers();
  conversation_ = Conversation::Write;
  writeCard_ = card;
  lastComparedReply_.reset();
  // The write names the card by the MAC it reported; its confirming replies must name it too.
  expectedMac_ = written.CardMac == MacBytes{} ? std::nullopt : std::optional(written.CardMac);
  if (card.byMac) expectedMac_ = card.mac;
  const int wait = confirmation_.WriteSent(written, written.ServerByDomain);
  if (!send(destinationFor(RequestKind::ReadOrWrite, card), request)) return;
  writeDelayTimer_.setInterval(timing.delayMs.value_or(wait));
  confirmTimer_.setInterval(timing.intervalMs);
  writeDelayTimer_.start();
}

void CardClient::writeDelayElapsed() {
  if (conversation_ != Conversation::Write) return;
  confirmation_.DelayElapsed();
  // A card whose IP the write changed answers at its new address.
  if (!writeCard_.byMac && confirmation_.expectedCardIp()) {
    writeCard_.ip = DottedText(*confirmation_.expectedCardIp());
  }
  if (!sendRead(writeCard_)) return;
  confirmTimer_.start();
}

void CardClient::confirmTick() {
  if (conversation_ != Conversation::Write) return;
  switch (confirmation_.Tick()) {
    case protocol::WriteConfirmation::TickAction::Query:
      sendRead(writeCard_);
      break;
    case protocol::WriteConfirmation::TickAction::Failed:
      finishWrite(WriteOutcome::Verdict::NotConfirmed);
      break;
    case protocol::WriteConfirmation::TickAction::None:
      confirmTimer_.stop();
      break;
  }
}

void CardClient::finishWrite(WriteOutcome::Verdict verdict) {
  stopTimers();
  conversation_ = Conversation::None;
  WriteOutcome outcome;
  outcome.verdict = verdict;
  if (confirmation_.written()) outcome.written = *confirmation_.written();
  outcome.lastReply = lastComparedReply_;
  outcome.differences = confirmation_.lastDifferences();
  Q_EMIT writeFinished(outcome);
}

// ---- receiving

void CardClient::handleDatagram(const QByteArray& datagram) {
  const ByteView bytes = ViewOf(datagram);
  if (settings_.verbose) TraceReceived(bytes);
  if (bytes.size() <= protocol::kDiscoveryReplyMaxLength) {
    if (conversation_ != Conversation::Search) return;
    if (!firstReplyMs_) firstReplyMs_ = searchClock_.elapsed();
    if (const auto device = devices_.Accept(bytes)) {
      lastRowMs_ = searchClock_.elapsed();
      Q_EMIT deviceFound(*device);
    }
    return;
  }
  handleParameterReply(protocol::DecodeParameterReply(bytes));
}

void CardClient::handleParameterReply(const ParameterReply& reply) {
  if (conversation_ != Conversation::Read && conversation_ != Conversation::Write) return;
  if (expectedMac_ && reply.CardMac && *reply.CardMac != *expectedMac_) {
    if (settings_.verbose) TraceIgnored(QStringLiteral("the reply names another card"));
    return;
  }
  if (conversation_ == Conversation::Read) {
    stopTimers();
    conversation_ = Conversation::None;
    Q_EMIT readFinished(reply);
    return;
  }
  switch (confirmation_.ReplyReceived(reply)) {
    case protocol::WriteConfirmation::ReplyOutcome::NotCompared:
      break;
    case protocol::WriteConfirmation::ReplyOutcome::Mismatch:
      lastComparedReply_ = reply;
      break;
    case protocol::WriteConfirmation::ReplyOutcome::Confirmed:
      lastComparedReply_ = reply;
      finishWrite(WriteOutcome::Verdict::Confirmed);
      break;
  }
}

}  // namespace ledcard::ctl
