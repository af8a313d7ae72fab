#pragma once
// A command that runs on the application's event loop and ends it with its exit status.
#include <QObject>

namespace ledcard::ctl {

class CommandRun : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Called once the event loop runs, so that Finish() can end it even from here.
  virtual void Start() = 0;

 protected:
  void Finish(int status);
};

}  // namespace ledcard::ctl
