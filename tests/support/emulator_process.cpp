#include "support/emulator_process.h"

#include <QDeadlineTimer>
#include <QTest>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace ledcard::testsupport {

EmulatorProcess::EmulatorProcess() = default;

EmulatorProcess::~EmulatorProcess() {
  if (!process_ || process_->state() == QProcess::NotRunning) return;
  process_->kill();
  process_->waitForFinished(kEmulatorWaitMs);
}

QString EmulatorProcess::Program() { return QStringLiteral(LEDCARD_SIM_PATH); }

std::unique_ptr<QProcess> EmulatorProcess::NewProcess() {
  auto process = std::make_unique<QProcess>();
#ifdef Q_OS_LINUX
  // The modifier runs in the child between fork and exec, and the death signal set there survives
  // the exec. It must stay this small, since only async-signal-safe calls are allowed at that
  // point.
  process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
#endif
  process->setProcessChannelMode(forwardErrors_ ? QProcess::ForwardedErrorChannel
                                                : QProcess::SeparateChannels);
  out_.clear();
  err_.clear();
  listening_ = false;
  return process;
}

// Reading takes the bytes out of QProcess, so they are appended here and never read twice.
// Forwarded error output never reaches this process, which leaves err_ empty.
void EmulatorProcess::Collect() {
  if (!process_) return;
  out_ += process_->readAllStandardOutput();
  if (!forwardErrors_) err_ += process_->readAllStandardError();
}

QString EmulatorProcess::Output() {
  Collect();
  return QString::fromUtf8(out_ + err_);
}

QString EmulatorProcess::ErrorOutput() {
  Collect();
  return QString::fromUtf8(err_);
}

bool EmulatorProcess::Start(const QStringList& arguments, int timeoutMs) {
  return StartCommand(QStringList{Program()} + arguments, timeoutMs);
}

bool EmulatorProcess::StartCommand(const QStringList& command, int timeoutMs) {
  // Replacing process_ destroys the QProcess of an earlier run, and that ends a child still
  // running.
  process_ = NewProcess();
  process_->start(command.first(), command.mid(1));
  if (!process_->waitForStarted(timeoutMs)) return false;
  listening_ = WaitFor(QByteArrayView("listening on"), 1, timeoutMs);
  return listening_;
}

std::optional<int> EmulatorProcess::RunToExit(const QStringList& arguments) {
  process_ = NewProcess();
  process_->start(Program(), arguments);
  const bool finished = process_->waitForFinished(kEmulatorWaitMs);
  Collect();
  if (!finished || process_->exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_->exitCode();
}

int EmulatorProcess::Count(QByteArrayView text) {
  Collect();
  // The two streams are searched separately, so a text is not found across the seam between them.
  return static_cast<int>(out_.count(text) + err_.count(text));
}

bool EmulatorProcess::WaitFor(QByteArrayView text, int count, int timeoutMs) {
  if (!process_) return false;
  // Whether the wait ended because the text came or the emulator ended, the count tells.
  [[maybe_unused]] const bool settled = QTest::qWaitFor(
      [&] { return Count(text) >= count || process_->state() == QProcess::NotRunning; }, timeoutMs);
  return Count(text) >= count;
}

bool EmulatorProcess::WaitFor(const QString& text, int count, int timeoutMs) {
  const QByteArray bytes = text.toUtf8();
  return WaitFor(QByteArrayView(bytes), count, timeoutMs);
}

int EmulatorProcess::Seen(QByteArrayView text, int expected) {
  // With nothing expected there is nothing to wait for, so the count is only what has arrived by
  // now.
  if (expected > 0) WaitFor(text, expected);
  return Count(text);
}

std::optional<int> EmulatorProcess::Stop(int signalNumber) {
  if (!process_ || process_->state() == QProcess::NotRunning) return std::nullopt;
#ifdef Q_OS_UNIX
  ::kill(static_cast<pid_t>(process_->processId()), signalNumber);
#else
  // A console program has no signal to be sent from outside; it is ended.
  Q_UNUSED(signalNumber);
  process_->kill();
#endif
  const bool finished = process_->waitForFinished(kEmulatorWaitMs);
  Collect();
  if (!finished) {
    // An emulator that ignores the signal is killed and reaped, so it does not outlive the call,
    // and the result stays empty.
    process_->kill();
    process_->waitForFinished(kEmulatorWaitMs);
    return std::nullopt;
  }
  if (process_->exitStatus() != QProcess::NormalExit) return std::nullopt;
  return process_->exitCode();
}

}  // namespace ledcard::testsupport
