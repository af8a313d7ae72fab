#include "state_saver.h"

#include <utility>

namespace ledcard::sim {

StateSaver::StateSaver(QString path, const std::vector<EmulatedCard>& cards,
                       ErrorReport reportError, int delayMs, QObject* parent)
    : QObject(parent), path_(std::move(path)), cards_(cards), reportError_(std::move(reportError)) {
  timer_.setSingleShot(true);
  timer_.setInterval(delayMs);
  connect(&timer_, &QTimer::timeout, this, &StateSaver::SaveTimerElapsed);
}

void StateSaver::CardsChanged() {
  due_ = true;
  // Not restarted by later writes: a burst that never pauses must still be saved.
  if (!timer_.isActive()) timer_.start();
}

void StateSaver::SaveTimerElapsed() {
  timer_.stop();
  if (!due_) return;
  // A failed save stays due: the next write or the shutdown tries again.
  if (const Status saved = SaveNow(); !saved && reportError_) {
    reportError_(QString::fromStdString(saved.error().message));
  }
}

Status StateSaver::SaveNow() {
  timer_.stop();
  due_ = false;
  if (Status saved = SaveFleet(path_, cards_); !saved) {
    due_ = true;
    return saved;
  }
  ++savesDone_;
  return Status::Done();
}

}  // namespace ledcard::sim
