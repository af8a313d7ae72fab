#pragma once
// Runs the programs as a user or a script would, and an emulator for as long as a test needs.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <memory>

namespace ledcard::packagetest {

struct ProgramRun {
  int exitCode = -1;
  QString out;
  QString err;
};

ProgramRun RunProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// An emulator started with the arguments, waited for until it listens; stopped when it goes.
class EmulatorRun {
 public:
  explicit EmulatorRun(const QStringList& arguments);
  ~EmulatorRun();
  EmulatorRun(const EmulatorRun&) = delete;
  EmulatorRun& operator=(const EmulatorRun&) = delete;
  bool listening() const { return listening_; }
  QString output() const { return output_; }  // standard output and error, merged

 private:
  std::unique_ptr<QProcess> process_;
  QString output_;
  bool listening_ = false;
};

}  // namespace ledcard::packagetest
