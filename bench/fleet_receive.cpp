// The receive path against the system's limit: an emulated fleet answers one search request
// in a burst, and `ledcardctl search` lists it; beside it, in the same run and on the same
// burst, a raw loop reads the same socket traffic with recvmmsg, parses the same frames (model,
// MAC, IP, mask, version) and de-duplicates (MAC, IP) in a hash set. Both are timed twice:
//   queued: the whole burst waits in the receive buffer first (the client stopped with SIGSTOP
//           until the emulator is done, the raw loop not reading), then the drain is timed;
//   live:   reading while the burst arrives, from the first datagram to the last new card.
// The client's time is its own clock (--timing: first reply to last row), with its rows
// written to a pipe this bench reads. The same again in this process without the client's
// output: the endpoint, the conversation and its device list, from the first reply handed on
// to the last new card; and the endpoint alone, its datagrams handed to a receiver that only
// counts them. Prints the median of the runs of each and the ratios.
//
// Usage: fleet_receive [--cards N] [--runs R] [--ctl PATH]   (root: it makes a network namespace
// of its own). --ctl times another build's ledcardctl against the same burst.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <unordered_set>
#include <vector>

#include "burst_options.h"
#include "link/card_conversation.h"
#include "median.h"
#include "net/udp_endpoint.h"
#include "own_network_namespace.h"

namespace {

using ledcard::bench::Median;

constexpr int kDefaultCards = 10000;
constexpr int kDefaultRuns = 3;
constexpr quint16 kCardPort = 8800;
constexpr quint16 kClientPort = 4400;
constexpr quint16 kRawPort = 4401;
constexpr quint16 kInProcessPort = 4402;
constexpr int kReceiveBufferBytes = 8 * 1024 * 1024;  // as the endpoint asks
constexpr int kReplyDelayMs = 300;                    // the client is stopped by then
constexpr std::size_t kBatch = 64;
constexpr std::size_t kSlot = 8193;
const QString kLoopback = QStringLiteral("127.0.0.1");

// Bytes queued on the UDP socket bound to 127.0.0.1:port, from /proc/net/udp.
long long QueuedAt(quint16 port) {
  QFile table(QStringLiteral("/proc/net/udp"));
  if (!table.open(QIODevice::ReadOnly)) return -1;
  const QString local = QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
  for (const QByteArray& line : table.readAll().split('\n')) {
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 4 && QString::fromLatin1(fields[1]) == local) {
      return fields[4].split(':').value(1).toLongLong(nullptr, 16);
    }
  }
  return -1;
}

// Waits until the queue stops growing: the emulator's burst is in.
void WaitForBurst(const std::function<long long()>& queued) {
  long long last = -1;
  int steady = 0;
  for (int i = 0; i < 400 && steady < 5; ++i) {
    QThread::msleep(20);
    const long long now = queued();
    steady = (now > 0 && now == last) ? steady + 1 : 0;
    last = now;
  }
}

// ---- the raw loop

struct Card {
  std::array<std::uint8_t, 32> model{};
  std::size_t modelLength = 0;
  std::array<std::uint8_t, 6> mac{};
  std::array<std::uint8_t, 4> ip{};
  std::array<std::uint8_t, 4> mask{};
  int version = 0;
};

// The frames of a discovery reply, scanned as the card protocol frames them.
Card Parse(const std::uint8_t* d, std::size_t size) {
  Card card;
  std::size_t p = 0;
  while (p + 2 < size) {
    const std::size_t n = d[p + 2];
    if (d[p] != 0xA1 || p + 3 + n >= size || d[p + 3 + n] != 0xFF) {
      ++p;
      continue;
    }
    const std::uint8_t* payload = d + p + 3;
    const std::size_t end = p + 3 + n;  // the fixed-width fields may reach past the payload
    switch (d[p + 1]) {
      case 0x02:
        card.modelLength = std::min(n, card.model.size());
        std::memcpy(card.model.data(), payload, card.modelLength);
        break;
      case 0x04:
        if (p + 3 + 6 <= size) std::memcpy(card.mac.data(), payload, 6);
        break;
      case 0x05:
        if (p + 3 + 4 <= size) std::memcpy(card.ip.data(), payload, 4);
        break;
      case 0x06:
        if (p + 3 + 4 <= size) std::memcpy(card.mask.data(), payload, 4);
        break;
      case 0x20:
        if (n > 0) card.version = payload[0];
        break;
      default:
        ++p;
        continue;
    }
    p = end + 1;
  }
  return card;
}

struct KeyHash {
  std::size_t operator()(const std::array<std::uint8_t, 10>& key) const {
    std::uint64_t h = 1469598103934665603ULL;
    for (const std::uint8_t b : key) h = (h ^ b) * 1099511628211ULL;
    return static_cast<std::size_t>(h);
  }
};

class RawReceiver {
 public:
  RawReceiver() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    const int bytes = kReceiveBufferBytes;
    ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &bytes, sizeof(bytes));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(kRawPort);
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0;
    buffer_.resize(kBatch * kSlot);
    for (std::size_t i = 0; i < kBatch; ++i) {
      vectors_[i] = iovec{buffer_.data() + i * kSlot, kSlot};
      headers_[i].msg_hdr.msg_iov = &vectors_[i];
      headers_[i].msg_hdr.msg_iovlen = 1;
      headers_[i].msg_hdr.msg_name = &senders_[i];
    }
  }
  ~RawReceiver() { ::close(fd_); }
  bool bound() const { return bound_; }

  void SendSearch() {
    static const std::uint8_t kSearch[] = {0xA1, 0x15, 0x02, 0x00, 0x00, 0xFF};
    sockaddr_in card{};
    card.sin_family = AF_INET;
    card.sin_port = htons(kCardPort);
    card.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::sendto(fd_, kSearch, sizeof(kSearch), 0, reinterpret_cast<sockaddr*>(&card), sizeof(card));
  }

  // Reads until `cards` different cards were seen or nothing came for `quietMs`; the time
  // from the first datagram to the last new card, in microseconds.
  struct Drain {
    std::size_t cards = 0;
    double microseconds = 0;
  };
  Drain Read(std::size_t cards, int quietMs) {
    seen_.clear();
    seen_.reserve(cards);
    QElapsedTimer clock;
    QElapsedTimer quiet;
    quiet.start();
    qint64 lastNewNs = 0;
    bool started = false;
    while (seen_.size() < cards && quiet.elapsed() < quietMs) {
      for (std::size_t i = 0; i < kBatch; ++i) {
        headers_[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
        headers_[i].msg_hdr.msg_flags = 0;
      }
      const int received = ::recvmmsg(fd_, headers_.data(), kBatch, MSG_DONTWAIT, nullptr);
      if (received <= 0) continue;
      if (!started) {
        clock.start();
        started = true;
      }
      quiet.restart();
      for (int i = 0; i < received; ++i) {
        const Card card = Parse(buffer_.data() + static_cast<std::size_t>(i) * kSlot,
                                headers_[static_cast<std::size_t>(i)].msg_len);
        std::array<std::uint8_t, 10> key{};
        std::memcpy(key.data(), card.mac.data(), 6);
        std::memcpy(key.data() + 6, card.ip.data(), 4);
        if (seen_.insert(key).second) lastNewNs = clock.nsecsElapsed();
      }
    }
    return {seen_.size(), static_cast<double>(lastNewNs) / 1000.0};
  }

 private:
  int fd_ = -1;
  bool bound_ = false;
  std::vector<std::uint8_t> buffer_;
  std::array<mmsghdr, kBatch> headers_{};
  std::array<iovec, kBatch> vectors_{};
  std::array<sockaddr_in, kBatch> senders_{};
  std::unordered_set<std::array<std::uint8_t, 10>, KeyHash> seen_;
};

// ---- the client

struct ClientRun {
  long long rows = 0;
  double microseconds = -1;
};

ClientRun RunClient(const QString& program, bool queued) {
  QProcess ctl;
  ctl.start(program,
            {QStringLiteral("--local"), kLoopback, QStringLiteral("--target"), kLoopback,
             QStringLiteral("--timing"), QStringLiteral("search"), QStringLiteral("--seconds"),
             QStringLiteral("4"), QStringLiteral("--round-ms"), QStringLiteral("60000"),
             QStringLiteral("--csv")});
  if (!ctl.waitForStarted(10000)) return {};
  QByteArray output;
  bool stopped = false;
  while (ctl.state() != QProcess::NotRunning || ctl.bytesAvailable() > 0) {
    if (ctl.bytesAvailable() == 0) ctl.waitForReadyRead(50);
    output += ctl.readAllStandardOutput();
    // The header is written in the turn that sends the request: the request is out.
    if (queued && !stopped && output.contains('\n')) {
      ::kill(static_cast<pid_t>(ctl.processId()), SIGSTOP);
      stopped = true;
      WaitForBurst([] { return QueuedAt(kClientPort); });
      ::kill(static_cast<pid_t>(ctl.processId()), SIGCONT);
    }
  }
  const QString timing = QString::fromUtf8(ctl.readAllStandardError());
  const QRegularExpressionMatch match =
      QRegularExpression(QStringLiteral("rows=(\\d+) .*first-reply-to-last-row-ms=([\\d.]+)"))
          .match(timing);
  if (!match.hasMatch()) return {};
  // The client's own clock, in milliseconds to the microsecond.
  ClientRun run;
  run.rows = match.captured(1).toLongLong();
  run.microseconds = match.captured(2).toDouble() * 1000.0;
  return run;
}

// The endpoint and the conversation in this process: what the window and the client share.
ClientRun RunInProcess(int cards, bool queued) {
  ledcard::net::UdpEndpoint endpoint;
  if (!endpoint.bind(kLoopback, kInProcessPort)) return {};
  ledcard::link::CardConversation conversation(endpoint);
  conversation.setTargetIp(kLoopback);
  ledcard::link::ConversationTiming timing = conversation.timing();
  timing.searchRoundMs = 60000;
  conversation.setTiming(timing);
  QElapsedTimer clock;
  qint64 lastNewNs = 0;
  long long found = 0;
  QObject::connect(&conversation, &ledcard::link::CardConversation::searchReplyArrived, [&] {
    if (!clock.isValid()) clock.start();
  });
  QObject::connect(&conversation, &ledcard::link::CardConversation::cardFound, [&] {
    ++found;
    lastNewNs = clock.nsecsElapsed();
  });
  conversation.BeginSearch(std::numeric_limits<int>::max());
  conversation.SendSearchRequest();
  // No event is handled meanwhile: the endpoint reads nothing until the burst is in.
  if (queued) WaitForBurst([] { return QueuedAt(kInProcessPort); });
  QElapsedTimer limit;
  limit.start();
  while (found < cards && limit.elapsed() < kReplyDelayMs + 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  conversation.EndSearch();
  return {found, static_cast<double>(lastNewNs) / 1000.0};
}

// The endpoint alone: every datagram of the burst handed on, and only counted.
ClientRun RunEndpointAlone(int cards, bool queued) {
  ledcard::net::UdpEndpoint endpoint;
  if (!endpoint.bind(kLoopback, kInProcessPort)) return {};
  QElapsedTimer clock;
  qint64 lastNs = 0;
  long long handed = 0;
  endpoint.setReceiver([&](const ledcard::net::ReceivedDatagram&) {
    if (!clock.isValid()) clock.start();
    ++handed;
    lastNs = clock.nsecsElapsed();
  });
  static const std::uint8_t kSearch[] = {0xA1, 0x15, 0x02, 0x00, 0x00, 0xFF};
  if (!endpoint.send(ledcard::protocol::Destination{kLoopback.toStdString(), false, kCardPort},
                     ledcard::ByteView(kSearch))) {
    return {};
  }
  if (queued) WaitForBurst([] { return QueuedAt(kInProcessPort); });
  QElapsedTimer limit;
  limit.start();
  while (handed < cards && limit.elapsed() < kReplyDelayMs + 5000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return {handed, static_cast<double>(lastNs) / 1000.0};
}

// One figure's drains over the runs, and the cards the last run listed.
struct Series {
  std::vector<double> microseconds;
  long long cards = 0;
  void Add(const RawReceiver::Drain& drain) {
    microseconds.push_back(drain.microseconds);
    cards = static_cast<long long>(drain.cards);
  }
  void Add(const ClientRun& run) {
    microseconds.push_back(run.microseconds);
    cards = run.rows;
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (const std::string why = ledcard::bench::EnterOwnNetworkNamespace(); !why.empty()) {
    std::fprintf(stderr, "fleet_receive: %s\n", why.c_str());
    return 2;
  }
  QCoreApplication app(argc, argv);
  const auto options =
      ledcard::bench::ReadBurstOptions("fleet_receive", kDefaultCards, kDefaultRuns);
  if (!options) return 2;
  const int cards = options->cards;
  const int runs = options->runs;
  const QString& ctlProgram = options->ctl;
  QProcess sim;
  if (!ledcard::bench::StartFleet(sim, "fleet_receive", cards,
                                  {QStringLiteral("--delay"), QString::number(kReplyDelayMs)})) {
    return 2;
  }
  RawReceiver raw;
  if (!raw.bound()) {
    std::fprintf(stderr, "fleet_receive: cannot bind 127.0.0.1:%d\n", kRawPort);
    return 2;
  }

  Series rawQueued, rawLive, ctlQueued, ctlLive, ownQueued, ownLive, aloneQueued, aloneLive;
  for (int run = 0; run < runs; ++run) {
    raw.SendSearch();
    WaitForBurst([] { return QueuedAt(kRawPort); });
    rawQueued.Add(raw.Read(static_cast<std::size_t>(cards), 500));
    raw.SendSearch();
    rawLive.Add(raw.Read(static_cast<std::size_t>(cards), kReplyDelayMs + 1000));

    ctlQueued.Add(RunClient(ctlProgram, true));
    ctlLive.Add(RunClient(ctlProgram, false));
    ownQueued.Add(RunInProcess(cards, true));
    ownLive.Add(RunInProcess(cards, false));
    aloneQueued.Add(RunEndpointAlone(cards, true));
    aloneLive.Add(RunEndpointAlone(cards, false));
  }
  sim.terminate();
  sim.waitForFinished(10000);

  const auto line = [cards](const char* what, const Series& measured, const Series& raw) {
    const double us = Median(measured.microseconds);
    const double rawUs = Median(raw.microseconds);
    std::printf(
        "%-34s %8.1f ms (%lld of %d listed, %.2f us a card) | raw recvmmsg loop "
        "%7.1f ms (%lld of %d, %.2f us a card) | ratio %.2f\n",
        what, us / 1000.0, measured.cards, cards, us / cards, rawUs / 1000.0, raw.cards, cards,
        rawUs / cards, rawUs > 0 ? us / rawUs : 0.0);
  };
  std::printf(
      "fleet_receive: %d emulated cards on loopback answer one search in a burst; "
      "median of %d runs; ledcardctl: %s\n",
      cards, runs, qPrintable(ctlProgram));
  line("queued, ledcardctl", ctlQueued, rawQueued);
  line("queued, endpoint and conversation", ownQueued, rawQueued);
  line("queued, endpoint alone", aloneQueued, rawQueued);
  line("live, ledcardctl", ctlLive, rawLive);
  line("live, endpoint and conversation", ownLive, rawLive);
  line("live, endpoint alone", aloneLive, rawLive);
  std::printf("target: within 1.5 times the raw loop\n");
  return 0;
}
