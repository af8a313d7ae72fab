#pragma once
// Drives a real ledcard-sim over loopback: talks to it through a plain UDP socket with the
// core's requests.
// Every test takes its own port, so the tests can run in parallel.
#include <QByteArray>
#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUdpSocket>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"
#include "support/emulator_process.h"

namespace ledcard::simtest {

// The block every emulator of these tests binds to; the client's socket sits on .200.
inline constexpr char kCardBlock[] = "127.0.31.1";
inline constexpr char kClientAddress[] = "127.0.31.200";
// Emulator ports are kFirstPort + n, each test its own n; the client's is 1000 higher.
inline constexpr quint16 kFirstPort = 18800;
inline constexpr int kWaitMs = 10000;  // for datagrams

// Windows gives a test no way to send a console program SIGINT or SIGTERM, so the emulator's
// saving of its state when signalled is tested on Unix only; nor does it have a file mode
// that its owner cannot read.
inline constexpr const char* kNoSignalsOnWindows =
    "Windows sends a console program no SIGINT or SIGTERM from outside";

QString CardAddress(int cardNumber);  // 127.0.31.<cardNumber>
MacBytes CardMac(int cardNumber);     // 02:4C:43:00:00:<cardNumber>

using SimProcess = testsupport::EmulatorProcess;

class CardClient {
 public:
  explicit CardClient(quint16 emulatorPort);
  bool IsBound() const;
  void Send(const Bytes& datagram, const QString& toAddress);
  // Waits until `count` datagrams have arrived (at most kWaitMs), then hands over all that
  // have arrived; a test checks how many it got.
  std::vector<Bytes> Take(std::size_t count);
  // Hands over what has arrived, without waiting: for the check that nothing came.
  std::vector<Bytes> TakeArrived();

  quint16 emulatorPort() const { return emulatorPort_; }

 private:
  quint16 emulatorPort_;
  std::unique_ptr<QUdpSocket> socket_;
  void Drain();
  std::vector<Bytes> arrived_;
};

// A reply read by the tool's own decoder into an empty block.
protocol::ParameterSet Shown(const Bytes& reply);

}  // namespace ledcard::simtest
