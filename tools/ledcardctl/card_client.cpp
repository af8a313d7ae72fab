#include "card_client.h"

#include <limits>
#include <utility>

#include "common/qt_bytes.h"
#include "wire_trace.h"

namespace ledcard::ctl {

using link::CardConversation;

CardClient::CardClient(ClientSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), conversation_(endpoint_) {
  conversation_.setCardPort(settings_.cardPort);
  conversation_.setTargetIp(settings_.target);
  searchEndTimer_.setSingleShot(true);
  connect(&searchEndTimer_, &QTimer::timeout, this, &CardClient::SearchOver);

  connect(&conversation_, &CardConversation::cardFound, this,
          [this](const protocol::NewDevice& device) {
            if (deviceHandler_) deviceHandler_(device);
            // The clock is read once a turn, not once a card: after the turn's rows, and after
            // standard output was flushed, which the first row asked for earlier in the turn.
            if (std::exchange(lastRowTimePending_, true)) return;
            QTimer::singleShot(0, this, [this] {
              if (lastRowTimePending_) NoteLastRowTime();
            });
          });
  connect(&conversation_, &CardConversation::parameterReplyReceived, this,
          [this](const protocol::ParameterReply& reply) {
            if (running_ != Conversation::Read) return;
            running_ = Conversation::None;
            Q_EMIT readFinished(reply);
          });
  connect(&conversation_, &CardConversation::readUnanswered, this, [this] {
    if (running_ != Conversation::Read) return;
    running_ = Conversation::None;
    Q_EMIT readFinished(std::nullopt);
  });
  connect(&conversation_, &CardConversation::sendFailed, this,
          [this](CardConversation::Request request, const QString& error) {
            if (request == CardConversation::Request::Write) return;
            running_ = Conversation::None;
            searchEndTimer_.stop();
            conversation_.EndSearch();
            Q_EMIT sendFailed(error);
          });
  if (settings_.verbose) {
    connect(&conversation_, &CardConversation::datagramSent, this,
            [](const protocol::Destination& destination, const QByteArray& bytes) {
              TraceSent(destination, ViewOf(bytes));
            });
    connect(&conversation_, &CardConversation::datagramArrived, this,
            [](const Ipv4&, quint16, const QByteArray& bytes) { TraceReceived(ViewOf(bytes)); });
    connect(&conversation_, &CardConversation::datagramIgnored, this,
            [](const QString& why) { TraceIgnored(why); });
  }
}

Status CardClient::Open() { return endpoint_.bind(settings_.localAddress, settings_.localPort); }

// ---- search

void CardClient::StartSearch(int durationMs, int roundMs) {
  running_ = Conversation::Search;
  firstReplyUs_.reset();
  // Only the first reply's time is kept: the rest of a burst is not told of it.
  disconnect(firstReplyWatch_);
  // A search that got no reply leaves its one-shot connection in place, so the old one is dropped
  // first; otherwise a reply would run both.
  firstReplyWatch_ = connect(
      &conversation_, &CardConversation::searchReplyArrived, this,
      [this] {
        if (!firstReplyUs_) firstReplyUs_ = searchClock_.nsecsElapsed() / 1000;
      },
      Qt::SingleShotConnection);
  lastRowUs_.reset();
  lastRowTimePending_ = false;
  searchClock_.start();
  // The current intervals are copied, changed and set back, so the ones this command does not name
  // keep their values.
  link::ConversationTiming timing = conversation_.timing();
  timing.searchRoundMs = roundMs;
  conversation_.setTiming(timing);
  // A script's search is bounded by its time, not by a count of requests.
  conversation_.BeginSearch(std::numeric_limits<int>::max());
  // Started before the request goes out, so that a sendFailed raised during the send finds the
  // timer running and stops it.
  searchEndTimer_.start(durationMs);
  conversation_.SendSearchRequest();
}

void CardClient::NoteLastRowTime() {
  lastRowTimePending_ = false;
  lastRowUs_ = searchClock_.nsecsElapsed() / 1000;
}

void CardClient::SearchOver() {
  // Makes a second call harmless: searchFinished is emitted once for a search, whether the timer
  // or a direct caller ends it.
  if (running_ != Conversation::Search) return;
  // The search may end in the turn that found its last card.
  if (lastRowTimePending_) NoteLastRowTime();
  searchEndTimer_.stop();
  conversation_.EndSearch();
  running_ = Conversation::None;
  Q_EMIT searchFinished();
}

// ---- read

void CardClient::StartRead(const CardAddress& card, int timeoutMs) {
  // Set before the query, because the reply and timeout handlers ignore events unless a read is
  // marked as running.
  running_ = Conversation::Read;
  link::ConversationTiming timing = conversation_.timing();
  timing.readAnswerMs = timeoutMs;
  conversation_.setTiming(timing);
  conversation_.SelectCard(QString::fromStdString(card.ip),
                           card.byMac ? std::optional<MacBytes>(card.mac) : std::nullopt,
                           card.byMac);
  conversation_.QueryParameters();
}

}  // namespace ledcard::ctl
