#pragma once
// Waiting for sockets and windows in tests: events are processed until a condition holds, so
// no test sleeps for a fixed time.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "common/qt_bytes.h"
#include "net/udp_endpoint.h"

namespace ledcard::net::test {

// Processes events until the condition holds or the time is up; true when it held.
inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000) {
  QDeadlineTimer deadline(timeoutMs);
  while (!condition()) {
    if (deadline.hasExpired()) return false;
    QTest::qWait(2);
  }
  return true;
}

// A nested event loop, as a message box runs one, for `turns` turns: each turn gives every
// event already due (the sockets' notifications, zero timers) its go before the next.
inline void TurnEventLoop(int turns = 3) {
  QEventLoop loop;
  int left = turns;
  std::function<void()> turn = [&] {
    if (--left <= 0) {
      loop.quit();
    } else {
      QTimer::singleShot(0, &loop, turn);
    }
  };
  QTimer::singleShot(0, &loop, turn);
  loop.exec();
}

// Every datagram the endpoint hands on, in order, with its sender.
class ReceivedDatagrams {
 public:
  explicit ReceivedDatagrams(UdpEndpoint& endpoint) {
    endpoint.setReceiver([this](const ReceivedDatagram& received) {
      datagrams.push_back(ToQByteArray(received.bytes));
      senders.push_back(received.sender);
      senderPorts.push_back(received.senderPort);
    });
  }
  QList<QByteArray> datagrams;
  std::vector<Ipv4> senders;
  std::vector<std::uint16_t> senderPorts;
};

// An operation's outcome as a test compares it: empty when done, else the error's message.
inline QString Outcome(const Status& status) {
  return status ? QString() : QString::fromStdString(status.error().message);
}

}  // namespace ledcard::net::test
