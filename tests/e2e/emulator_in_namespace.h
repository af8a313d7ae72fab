/*
 * Runs the emulator program through a namespace's exec command and gathers its output in one
 * growing buffer that tests can wait on. Start comes first and returns once the emulator logs that
 * it is listening; WaitFor and Output then read from the same buffer.
 */
#pragma once
// One emulator inside a test network namespace, with its log; stopped when the object goes
// (and killed with the test process if that dies first).
#include <sys/prctl.h>

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>
#include <csignal>
#include <string>

#include "support/netns.h"

namespace ledcard::testsupport {

inline constexpr int kEmulatorWaitMs = 20000;

class EmulatorInNamespace {
 public:
  bool Start(const NetworkNamespace& space, const QStringList& arguments) {
    const QStringList command = space.ExecCommand(QStringLiteral(LEDCARD_SIM_PATH), arguments);
    // Runs in the child before the program is executed, so it has to be set before start().
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.setProcessChannelMode(QProcess::MergedChannels);
    process_.start(command.first(), command.mid(1));
    return WaitFor(QStringLiteral("listening on"));
  }
  // count is a total since the start, not since the last call. An emulator that exits ends the
  // wait early, and the second count then decides the result.
  bool WaitFor(const QString& text, int count = 1) {
    return QTest::qWaitFor(
               [&] {
                 output_ += process_.readAll();
                 return output_.count(text.toUtf8()) >= count ||
                        process_.state() == QProcess::NotRunning;
               },
               kEmulatorWaitMs) &&
           output_.count(text.toUtf8()) >= count;
  }
  std::string Output() {
    output_ += process_.readAll();
    return output_.toStdString();
  }
  ~EmulatorInNamespace() {
    if (process_.state() == QProcess::NotRunning) return;
    process_.terminate();
    if (!process_.waitForFinished(kEmulatorWaitMs)) process_.kill();
    process_.waitForFinished(kEmulatorWaitMs);
  }

 private:
  QProcess process_;
  QByteArray output_;
};

}  // namespace ledcard::testsupport
