// The one clock of a write: each card's deadline in the queue of its kind, one timer per kind
// set to that queue's earliest deadline, and the two paced lanes its requests go out by.
#include <QElapsedTimer>
#include <memory>

#include "common/qt_bytes.h"
#include "link/fleet_write.h"

namespace ledcard::link {

namespace {

// A timer that fired late lets the lane catch up by this much, in a short burst.
constexpr qint64 kPaceSlackUs = 2000;

void SetUp(QTimer& timer, const char* name) {
  timer.setObjectName(QString::fromLatin1(name));
  timer.setSingleShot(true);
  // The waits of a write must never end early: a coarse timer may fire 5 % before its time.
  timer.setTimerType(Qt::PreciseTimer);
}

// Milliseconds from now until `atUs`, rounded up: a timer never fires before its deadline.
int MsUntil(qint64 atUs, qint64 nowUs) {
  const qint64 us = atUs - nowUs;
  if (us <= 0) return 0;
  return static_cast<int>((us + 999) / 1000);
}

}  // namespace

FleetWrite::FleetWrite(Sender send, ConversationTiming timing, QObject* parent)
    : QObject(parent),
      send_(std::move(send)),
      timing_(timing),
      tDelay_(this),
      tMody_(this),
      tCardAnswer_(this),
      tRediscover_(this),
      tPace_(this) {
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  clock_ = [started] { return started->nsecsElapsed() / 1000; };
  SetUp(tDelay_, "tDelay");
  SetUp(tMody_, "tMody");
  ShowIntervals();
  SetUp(tCardAnswer_, "tCardAnswer");
  SetUp(tRediscover_, "tRediscover");
  SetUp(tPace_, "tPace");
  for (const Wait wait : {kAnswer, kDelay, kMody, kRediscover}) {
    connect(&TimerOf(wait), &QTimer::timeout, this, [this, wait] { Fire(wait); });
  }
  connect(&tPace_, &QTimer::timeout, this, &FleetWrite::SendDue);
}

void FleetWrite::setTiming(const ConversationTiming& timing) {
  timing_ = timing;
  ShowIntervals();
}

void FleetWrite::ShowIntervals() {
  // What the timers say of themselves while no card waits on them: their wait of one card.
  if (!tDelay_.isActive()) tDelay_.setInterval(timing_.write.waitMs);
  if (!tMody_.isActive()) tMody_.setInterval(timing_.write.intervalMs);
  if (!tCardAnswer_.isActive()) tCardAnswer_.setInterval(timing_.readAnswerMs);
  if (!tRediscover_.isActive()) tRediscover_.setInterval(timing_.rediscoveryMs);
}

qint64 FleetWrite::Now() const { return std::max(clock_(), floorUs_); }

QTimer& FleetWrite::TimerOf(Wait wait) {
  switch (wait) {
    case kAnswer:
      return tCardAnswer_;
    case kDelay:
      return tDelay_;
    case kMody:
      return tMody_;
    case kRediscover:
    case kWaitKinds:
      break;
  }
  return tRediscover_;
}

// ---- deadlines

void FleetWrite::SetDeadline(int index, Wait wait, qint64 atUs) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  const Wait before = run.deadlineKind;
  run.deadlineUs = atUs;
  run.deadlineSerial = ++serial_;
  run.deadlineKind = wait;
  deadlines_[wait].push(Deadline{atUs, run.deadlineSerial, index});
  if (before != kWaitKinds && before != wait) Arm(before);
  Arm(wait);
}

void FleetWrite::ClearDeadline(int index) {
  CardRun& run = runs_[static_cast<std::size_t>(index)];
  const Wait before = run.deadlineKind;
  run.deadlineSerial = ++serial_;
  run.deadlineKind = kWaitKinds;
  if (before != kWaitKinds) Arm(before);
}

void FleetWrite::Arm(Wait wait) {
  DeadlineQueue& queue = deadlines_[wait];
  while (!queue.empty() &&
         queue.top().serial != runs_[static_cast<std::size_t>(queue.top().card)].deadlineSerial) {
    queue.pop();
  }
  QTimer& timer = TimerOf(wait);
  if (queue.empty()) {
    timer.stop();
    return;
  }
  timer.start(MsUntil(queue.top().atUs, Now()));
}

void FleetWrite::Fire(Wait wait) {
  Arm(wait);
  DeadlineQueue& queue = deadlines_[wait];
  // A timer that fired a moment early is given the rest of the wait.
  if (queue.empty() || queue.top().atUs > Now()) return;
  switch (wait) {
    case kAnswer:
      return tCardAnswerTimer();
    case kDelay:
      return tDelayTimer();
    case kMody:
      return tModyTimer();
    case kRediscover:
      return tRediscoverTimer();
    case kWaitKinds:
      break;
  }
}

void FleetWrite::tCardAnswerTimer() { Expire(kAnswer); }
void FleetWrite::tDelayTimer() { Expire(kDelay); }
void FleetWrite::tModyTimer() { Expire(kMody); }
void FleetWrite::tRediscoverTimer() { Expire(kRediscover); }

void FleetWrite::Expire(Wait wait) {
  Arm(wait);
  DeadlineQueue& queue = deadlines_[wait];
  if (queue.empty()) return;
  // The clock reaches the earliest deadline; every card due by then is handled, in the order
  // of their deadlines. Deadlines set meanwhile wait for the next time.
  floorUs_ = std::max(floorUs_, queue.top().atUs);
  const qint64 now = Now();
  const quint64 setBefore = serial_;
  const quint64 run = runSerial_;
  while (!queue.empty() && queue.top().atUs <= now && queue.top().serial <= setBefore) {
    const Deadline due = queue.top();
    queue.pop();
    CardRun& card = runs_[static_cast<std::size_t>(due.card)];
    if (due.serial != card.deadlineSerial) continue;
    card.deadlineKind = kWaitKinds;
    card.deadlineSerial = ++serial_;
    Due(wait, due.card);
    if (run != runSerial_) return;
  }
  Arm(wait);
}

// ---- the requests, paced

void FleetWrite::Enqueue(int index, Request request, protocol::Destination destination,
                         Bytes datagram) {
  Lane& lane = destination.broadcast ? broadcast_ : unicast_;
  lane.queue.push_back(
      Outgoing{runSerial_, index, request, std::move(destination), std::move(datagram)});
  SendDue();
}

void FleetWrite::tPaceTimer() {
  qint64 next = -1;
  for (const Lane* lane : {&unicast_, &broadcast_}) {
    if (!lane->queue.empty() && (next < 0 || lane->nextUs < next)) next = lane->nextUs;
  }
  if (next >= 0) floorUs_ = std::max(floorUs_, next);
  SendDue();
}

void FleetWrite::SendDue() {
  if (sending_) return;
  sending_ = true;
  const quint64 run = runSerial_;
  bool more = true;
  while (more && run == runSerial_) {
    more = false;
    for (Lane* lane : {&unicast_, &broadcast_}) {
      const qint64 paceUs = lane == &unicast_ ? timing_.unicastPaceUs : timing_.broadcastPaceUs;
      const qint64 now = Now();
      if (lane->queue.empty() || lane->nextUs > now) continue;
      const Outgoing next = std::move(lane->queue.front());
      lane->queue.pop_front();
      more = true;
      // A card that finished meanwhile (a verdict before its last read went) sends nothing.
      if (next.run != runSerial_ ||
          states_[static_cast<std::size_t>(next.card)].stage == CardStage::Done) {
        continue;
      }
      lane->nextUs = std::max(lane->nextUs, now - kPaceSlackUs) + paceUs;
      const Status sent = send_(next.destination, next.datagram);
      if (run != runSerial_) break;
      if (sent) {
        Sent(next);
      } else {
        SendFailedFor(next, FromUtf8(sent.error().message));
      }
    }
  }
  sending_ = false;
  // A handler started another run meanwhile: its first requests are queued.
  if (run != runSerial_) return SendDue();
  qint64 nextUs = -1;
  for (const Lane* lane : {&unicast_, &broadcast_}) {
    if (!lane->queue.empty() && (nextUs < 0 || lane->nextUs < nextUs)) nextUs = lane->nextUs;
  }
  if (nextUs < 0) {
    tPace_.stop();
  } else {
    tPace_.start(MsUntil(nextUs, Now()));
  }
}

}  // namespace ledcard::link
