#pragma once
// Waiting for sockets and windows in tests: events are processed until a condition holds, so
// no test sleeps for a fixed time.
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QTest>
#include <functional>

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

// Every datagram the endpoint hands on, in order.
class ReceivedDatagrams : public QObject {
 public:
  explicit ReceivedDatagrams(UdpEndpoint& endpoint) {
    connect(&endpoint, &UdpEndpoint::datagramReceived, this,
            [this](const QByteArray& datagram) { datagrams.push_back(datagram); });
  }
  QList<QByteArray> datagrams;
};

}  // namespace ledcard::net::test
