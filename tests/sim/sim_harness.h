#pragma once
// Drives a real ledcard-sim over loopback: starts it, waits for its "listening on" line,
// talks to it through a plain UDP socket with the core's requests, and stops it with a signal.
// Every test takes its own port, so the tests can run in parallel.
#include <QByteArray>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUdpSocket>
#include <memory>
#include <optional>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"

namespace ledcard::simtest {

// The block every emulator of these tests binds to; the client's socket sits on .200.
inline constexpr char kCardBlock[] = "127.0.31.1";
inline constexpr char kClientAddress[] = "127.0.31.200";
// Emulator ports are kFirstPort + n, each test its own n; the client's is 1000 higher.
inline constexpr quint16 kFirstPort = 18800;
inline constexpr int kWaitMs = 10000;

QString CardAddress(int cardNumber);  // 127.0.31.<cardNumber>
MacBytes CardMac(int cardNumber);     // 02:4C:43:00:00:<cardNumber>

class SimProcess {
 public:
  ~SimProcess();
  // Starts ledcard-sim with these arguments and waits for "listening on". False (and the
  // output kept for the failure message) when it exits or does not get there in time.
  bool Start(const QStringList& arguments);
  // Waits until the output holds `text` `count` times in all.
  bool WaitForOutput(const QString& text, int count = 1);
  // SIGTERM (or SIGINT) and the wait for the exit; the exit code, or nothing on a crash or hang.
  std::optional<int> Stop(int signalNumber = 15);
  // Runs to its end without being stopped (for command lines it must refuse).
  std::optional<int> RunToExit(const QStringList& arguments);
  QString Output() const;  // stdout and stderr so far
  QString ErrorOutput() const;

 private:
  void Collect();
  std::unique_ptr<QProcess> process_;
  QByteArray out_, err_;
};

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
