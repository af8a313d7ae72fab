#pragma once
// The write of one card or of many at once, each card from its read to its verdict: the read,
// the values put on its block, the write, the wait, up to three confirming reads, the verdict,
// and a search for its MAC when the write made it fall silent. Every card keeps its own state.
// Replies find their card by what they carry (its MAC frame, its card-IP frame) and by the
// address they come from, never by the order they arrive in, so any number of cards may be in
// flight at once.
//
// One clock serves every card in flight: a timer per kind of wait (tDelay for the waits after
// the writes, tMody for the confirming reads, tCardAnswer for the reads, tRediscover for the
// searches), each set to the earliest deadline among the cards. The requests go out paced,
// unicast and broadcast each at its own pace, and at most maxInFlight cards are between their
// read and their verdict. Calling a timer's handler is the clock reaching that timer's earliest
// deadline: tests drive the run without waiting.
#include <QObject>
#include <QString>
#include <QTimer>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "link/conversation_types.h"
#include "link/fleet_types.h"
#include "link/reply_identity.h"
#include "protocol/confirmation.h"
#include "protocol/destination.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::link {

class FleetWrite : public QObject {
  Q_OBJECT
 public:
  using Sender = std::function<Status(const protocol::Destination&, ByteView)>;
  // The values to put on a card, or nothing to leave it as it is (it holds them already), from
  // the card's own reply to its read: the caller's rule ("the panel's settings, each card
  // keeping its own IP", "the card's block with these edits", "these fields, where the card
  // does not hold them"). An error leaves the card unwritten.
  using CardWrite = std::optional<protocol::ParameterSet>;
  using CardValues = std::function<Result<CardWrite>(int index, const FleetCard& card,
                                                     const protocol::ParameterReply& reply)>;

  // 128 cards between their read and their verdict: a fleet of 1,000 is written in about eight
  // of the cards' waits, and a stopped or broken run leaves at most 128 cards unconfirmed.
  static constexpr int kDefaultMaxInFlight = 128;

  struct RunOptions {
    QString target;  // the typed search address: every request goes there when set
    quint16 cardPort = protocol::kDevicePort;
    int maxInFlight = kDefaultMaxInFlight;  // 0 or less: no bound
    // The subnet of the bound address, to tell why a card moved by its write falls silent.
    std::optional<Ipv4> localAddress;
    std::optional<Ipv4> localMask;
  };

  // The card being edited, written with the panel's values and no read first: what its last
  // reply told of it.
  struct KnownCard {
    FleetCard card;
    MacBytes selectMac{};   // the MAC the request names
    CardIdentity identity;  // what its replies must name, and where they may come from
    std::optional<Ipv4> reportedIp;
    std::optional<int> reportedIpConfigMode;
  };

  // How a parameter reply was taken: for a card of the run, or not; and when it named a card
  // of the run but could not be that card's, why not.
  struct Routed {
    bool taken = false;
    std::string whyIgnored;
  };

  FleetWrite(Sender send, ConversationTiming timing, QObject* parent = nullptr);

  void setTiming(const ConversationTiming& timing);
  const ConversationTiming& timing() const { return timing_; }
  // Microseconds of a steady clock; tests give one of their own.
  void setClock(std::function<qint64()> nowUs) { clock_ = std::move(nowUs); }

  // Reads, writes and confirms every card. A run still going on is abandoned.
  void Start(std::vector<FleetCard> cards, CardValues values, RunOptions options);
  // One card written with these values at once, without a read. Refused values come back as
  // the error and nothing is sent; a failed send ends the card with SendFailed.
  Status StartWithValues(KnownCard card, const protocol::ParameterSet& values, RunOptions options);
  // No card is begun any more; the cards in flight finish their confirmation.
  void Stop();
  // The run forgotten at once: no verdict, nothing more sent.
  void Abandon();
  // A refresh of the card being edited: the acknowledgement of its write is cleared; its
  // confirmation goes on.
  void Refreshed();

  bool running() const { return running_; }
  bool stopping() const { return stopping_; }
  const std::vector<FleetCardState>& cards() const { return states_; }
  FleetSummary summary() const;
  // The confirmation of a card of the run (its write, its reads, its acknowledgement).
  const protocol::WriteConfirmation& confirmationOf(int index) const;
  const CardIdentity& identityOf(int index) const;

  // Every parameter reply and every discovery reply the conversation receives.
  Routed ParameterReplyArrived(const protocol::ParameterReply& reply, const Ipv4& sender);
  void DiscoveryReplyArrived(ByteView datagram, const Ipv4& sender);
  bool searchingForACard() const { return searching_ > 0; }

  QTimer* tDelay() { return &tDelay_; }
  QTimer* tMody() { return &tMody_; }
  QTimer* tCardAnswer() { return &tCardAnswer_; }
  QTimer* tRediscover() { return &tRediscover_; }
  QTimer* tPace() { return &tPace_; }
  void tDelayTimer();
  void tModyTimer();
  void tCardAnswerTimer();
  void tRediscoverTimer();
  void tPaceTimer();

 Q_SIGNALS:
  // Card `index` moved on (its stage, its count of confirming reads, its ending).
  void cardChanged(int index);
  // Its write went out; the wait before its first confirming read has begun.
  void cardWritten(int index, int waitMs);
  // Its wait is over; a card whose IP the write changed is asked at its new address.
  void waitOver(int index, const QString& oldIp, const QString& newIp);
  void confirmingReadSent(int index, int number, int of);
  // Its ending is known (see cards()[index]).
  void cardFinished(int index);
  // A request of the card could not go out.
  void sendFailed(int index, const QString& reason);
  void progress(const ledcard::link::FleetSummary& summary);
  void finished(const ledcard::link::FleetSummary& summary);

 private:
  // The timers' kinds; a card waits on one at a time.
  enum Wait { kAnswer, kDelay, kMody, kRediscover, kWaitKinds };
  enum class Request { Read, Write, ConfirmingRead, Search, ReadWhereFound };
  enum class Rediscovery { None, Searching, Reading };

  struct CardRun {
    explicit CardRun(const protocol::ConfirmationTiming& timing) : confirmation(timing) {}
    protocol::WriteConfirmation confirmation;
    CardIdentity identity;
    protocol::Destination destination;  // reads, the write, the confirming reads
    MacBytes selectMac{};
    std::optional<protocol::ParameterSet> values;
    WrittenCard written;
    Rediscovery rediscovery = Rediscovery::None;
    bool foundAgain = false;
    QString answeredAt;
    std::optional<protocol::ParameterReply> lastCompared;
    std::vector<protocol::FieldDifference> foundAgainDifferences;
    qint64 deadlineUs = 0;
    quint64 deadlineSerial = 0;      // the current deadline; older queue entries are stale
    Wait deadlineKind = kWaitKinds;  // none
  };
  struct Deadline {
    qint64 atUs;
    quint64 serial;
    int card;
    bool operator>(const Deadline& other) const { return atUs > other.atUs; }
  };
  using DeadlineQueue = std::priority_queue<Deadline, std::vector<Deadline>, std::greater<>>;
  struct Outgoing {
    quint64 run;  // the run it belongs to
    int card;
    Request request;
    protocol::Destination destination;
    Bytes datagram;
  };
  struct Lane {  // unicast or broadcast: a queue and its pace
    std::deque<Outgoing> queue;
    qint64 nextUs = 0;  // the earliest time the next request may go
  };

  qint64 Now() const;
  void ShowIntervals();
  void Begin(int index);
  void BeginMore();
  void Write(int index, const protocol::ParameterSet& values);
  void Enqueue(int index, Request request, protocol::Destination destination, Bytes datagram);
  void SendDue();
  void Sent(const Outgoing& outgoing);
  void SendFailedFor(const Outgoing& outgoing, const QString& reason);
  void SetDeadline(int index, Wait wait, qint64 atUs);
  void ClearDeadline(int index);
  void Arm(Wait wait);
  void Fire(Wait wait);
  void Expire(Wait wait);
  void Due(Wait wait, int index);
  void WaitOver(int index);
  void Tick(int index);
  void SendConfirmingRead(int index);
  void ReadAnswered(int index, const protocol::ParameterReply& reply);
  void ConfirmingReply(int index, const protocol::ParameterReply& reply);
  void FoundAgainReply(int index, const protocol::ParameterReply& reply);
  void StartRediscovery(int index);
  SilenceReason WhySilent(int index) const;
  void Finish(int index, CardEnding ending, std::string refusal = {});
  void Finalize(int index, WriteVerdict::Outcome outcome);
  void Settle(int index, CardStage stage);
  void Known(int index, const MacBytes& mac);
  void EndIfOver();
  int CardOfReply(const protocol::ParameterReply& reply) const;
  QTimer& TimerOf(Wait wait);

  Sender send_;
  ConversationTiming timing_;
  std::function<qint64()> clock_;
  qint64 floorUs_ = 0;  // the time the handlers' calls have reached

  RunOptions options_;
  CardValues values_;
  std::optional<Ipv4> target_;
  std::vector<FleetCardState> states_;
  std::vector<CardRun> runs_;
  std::unordered_map<std::uint64_t, int> byMac_;
  std::unordered_map<std::uint32_t, int> byIp_;
  std::size_t nextToBegin_ = 0;
  int inFlight_ = 0;
  int searching_ = 0;
  bool running_ = false;
  bool stopping_ = false;
  bool beginning_ = false;  // BeginMore is at work: the cards it ends wait for it
  bool sending_ = false;    // SendDue is at work: requests queued meanwhile wait for it
  quint64 serial_ = 0;      // of the deadlines
  // Of the runs: a handler of a signal may start or abandon a run, after which the code that
  // emitted it must not touch the cards any more.
  quint64 runSerial_ = 0;

  DeadlineQueue deadlines_[kWaitKinds];
  Lane unicast_;
  Lane broadcast_;

  QTimer tDelay_;
  QTimer tMody_;
  QTimer tCardAnswer_;
  QTimer tRediscover_;
  QTimer tPace_;
};

}  // namespace ledcard::link
