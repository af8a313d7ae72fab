#include "common/shutdown_signals.h"

#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <cerrno>
#else
#include <QTimer>
#include <atomic>
#endif

namespace ledcard::tools {

namespace {

#ifdef Q_OS_UNIX
int g_pipe[2] = {-1, -1};

// Only write() is safe here; the main thread does the rest.
void OnSignal(int signalNumber) {
  // write() may change errno, and the interrupted code may be about to read its own value, so it
  // is put back.
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signalNumber);
  [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
  errno = savedErrno;
}

QString LastError() { return QString::fromLocal8Bit(std::strerror(errno)); }
#else
constexpr int kPollMs = 100;
std::atomic<int> g_caught{0};

void OnSignal(int signalNumber) { g_caught.store(signalNumber); }
#endif

Error NotCaught(const QString& message) {
  return Error{ErrorKind::System, {}, message.toStdString()};
}

}  // namespace

ShutdownSignals::ShutdownSignals(QObject* parent) : QObject(parent) {}

ShutdownSignals::~ShutdownSignals() {
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
#ifdef Q_OS_UNIX
  std::signal(SIGHUP, SIG_DFL);
#endif
  watcher_.reset();
#ifdef Q_OS_UNIX
  for (int& end : g_pipe) {
    if (end >= 0) ::close(end);
    end = -1;
  }
#endif
}

Status ShutdownSignals::Install() {
#ifdef Q_OS_UNIX
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0) {
    return NotCaught(QStringLiteral("cannot catch SIGINT, SIGTERM and SIGHUP: ") + LastError());
  }
  auto notifier = std::make_unique<QSocketNotifier>(g_pipe[0], QSocketNotifier::Read);
  connect(notifier.get(), &QSocketNotifier::activated, this, &ShutdownSignals::Poll);
  watcher_ = std::move(notifier);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  // A closed terminal (SIGHUP) ends the program as an operator's Ctrl+C does, in order.
  for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    if (::sigaction(signalNumber, &action, nullptr) != 0) {
      return NotCaught(QStringLiteral("cannot catch SIGINT, SIGTERM and SIGHUP: ") + LastError());
    }
  }
#else
  auto timer = std::make_unique<QTimer>();
  connect(timer.get(), &QTimer::timeout, this, &ShutdownSignals::Poll);
  timer->start(kPollMs);
  watcher_ = std::move(timer);
  if (std::signal(SIGINT, OnSignal) == SIG_ERR || std::signal(SIGTERM, OnSignal) == SIG_ERR) {
    return NotCaught(QStringLiteral("cannot catch SIGINT and SIGTERM"));
  }
#endif
  return Status::Done();
}

void ShutdownSignals::Poll() {
#ifdef Q_OS_UNIX
  unsigned char byte = 0;
  if (::read(g_pipe[0], &byte, 1) == 1) Q_EMIT shutdownRequested(byte);
#else
  // Reading and clearing are one step, so a signal landing in between is not lost. Two signals
  // within one 100 ms period are reported once, as the later one.
  if (const int caught = g_caught.exchange(0); caught != 0) Q_EMIT shutdownRequested(caught);
#endif
}

}  // namespace ledcard::tools
