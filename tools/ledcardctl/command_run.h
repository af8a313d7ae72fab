#pragma once
// A command that runs on the application's event loop and ends it with its exit status.
#include <QObject>

namespace ledcard::ctl {

class CommandRun : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Called once the event loop runs, so that finish() can end it even from here.
  virtual void start() = 0;

 protected:
  void finish(int status);
};

}  // namespace ledcard::ctl
