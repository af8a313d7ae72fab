#pragma once
// One ledcard-sim for a test or a bench: started with the caller's arguments (or inside a
// command of the caller's, such as `ip netns exec NAME`), waited for until it listens, its
// output kept for checks and failure messages, stopped when the object goes. On Linux it is
// also killed with the process that started it, should that die on a failed assertion.
#include <QByteArray>
#include <QByteArrayView>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <csignal>
#include <memory>
#include <optional>

namespace ledcard::testsupport {

inline constexpr int kEmulatorWaitMs = 20000;

class EmulatorProcess {
 public:
  EmulatorProcess();
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  static QString Program();  // the ledcard-sim of this build

  // Starts ledcard-sim and waits for its "listening on" line. False, with the output kept,
  // when it exits first or does not get there in time.
  bool Start(const QStringList& arguments, int timeoutMs = kEmulatorWaitMs);
  // The same with a whole command line: the program first.
  bool StartCommand(const QStringList& command, int timeoutMs = kEmulatorWaitMs);
  bool listening() const { return listening_; }
  // Runs it to its end without stopping it (for command lines it must refuse): its exit
  // status, or nothing on a crash or hang.
  std::optional<int> RunToExit(const QStringList& arguments);

  // Until `text` has appeared `count` times in the output, or the emulator has ended.
  bool WaitFor(QByteArrayView text, int count = 1, int timeoutMs = kEmulatorWaitMs);
  bool WaitFor(const QString& text, int count = 1, int timeoutMs = kEmulatorWaitMs);
  bool WaitFor(const char* text, int count = 1, int timeoutMs = kEmulatorWaitMs) {
    return WaitFor(QByteArrayView(text), count, timeoutMs);
  }
  int Count(QByteArrayView text);
  // How often `text` is in the output once `expected` lines have come or the wait is over: a
  // datagram's answer can reach the test before the emulator's log line does.
  int Seen(QByteArrayView text, int expected);

  // Asks it to end (SIGTERM or SIGINT on Unix, where it saves its state; elsewhere it is
  // ended) and waits: its exit status, or nothing on a crash or hang.
  std::optional<int> Stop(int signalNumber = SIGTERM);

  QString Output();  // stdout and stderr so far
  QString ErrorOutput();
  // Its error output goes to the caller's instead (a bench's progress lines).
  void ForwardErrorOutput() { forwardErrors_ = true; }

 private:
  void Collect();
  std::unique_ptr<QProcess> NewProcess();

  std::unique_ptr<QProcess> process_;
  QByteArray out_, err_;
  bool listening_ = false;
  bool forwardErrors_ = false;
};

}  // namespace ledcard::testsupport
