#pragma once
// SIGINT and SIGTERM (and on Unix SIGHUP, a terminal that closed) turned into a Qt signal on
// the main thread, so that a program can end in order: the emulator saves its cards, the
// client reports a write it has sent, the window writes its settings. On Unix through a
// self-pipe; elsewhere a handler sets a flag that a timer looks at.
#include <QObject>
#include <QString>
#include <memory>

#include "protocol/status.h"

namespace ledcard::tools {

class ShutdownSignals : public QObject {
  Q_OBJECT
 public:
  explicit ShutdownSignals(QObject* parent = nullptr);
  ~ShutdownSignals() override;
  // ErrorKind::System when the handlers cannot be installed.
  Status Install();

 Q_SIGNALS:
  void shutdownRequested(int signalNumber);

 private:
  void Poll();
  std::unique_ptr<QObject> watcher_;  // the pipe's notifier, or the flag's timer
};

}  // namespace ledcard::tools
