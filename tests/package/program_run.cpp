/*
 * Runs child processes for the package tests. RunProgram waits for a program to end and returns
 * its output and exit code. EmulatorRun collects merged output from its constructor until the
 * emulator listens, exits or runs out of time, and stops it in its destructor.
 */
#include "package/program_run.h"

#include <QElapsedTimer>

namespace ledcard::packagetest {

namespace {

constexpr int kTimeoutMs = 60000;

}  // namespace

ProgramRun RunProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment) {
  QProcess process;
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  ProgramRun run;
  if (!process.waitForStarted(kTimeoutMs)) {
    run.err = program + QStringLiteral(" did not start: ") + process.errorString();
    return run;
  }
  if (!process.waitForFinished(kTimeoutMs)) {
    process.kill();
    process.waitForFinished();
    run.err = program + QStringLiteral(" did not finish\n");
  }
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err += QString::fromUtf8(process.readAllStandardError());
  // After a crash or the kill above, exitCode keeps its initial -1.
  if (process.exitStatus() == QProcess::NormalExit) run.exitCode = process.exitCode();
  return run;
}

EmulatorRun::EmulatorRun(const QStringList& arguments) : process_(std::make_unique<QProcess>()) {
  process_->setProcessChannelMode(QProcess::MergedChannels);
  process_->start(QStringLiteral(LEDCARD_SIM_PATH), arguments);
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < kTimeoutMs && process_->state() != QProcess::NotRunning) {
    // Short waits let the loop recheck the deadline and the process state.
    process_->waitForReadyRead(200);
    output_ += QString::fromUtf8(process_->readAll());
    if (output_.contains(QStringLiteral("listening on"))) {
      listening_ = true;
      return;
    }
  }
}

EmulatorRun::~EmulatorRun() {
  if (process_->state() == QProcess::NotRunning) return;
  // A polite request first, so the emulator can shut down in order.
  process_->terminate();
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished();
  }
}

}  // namespace ledcard::packagetest
