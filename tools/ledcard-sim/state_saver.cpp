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
  if (std::optional<QString> error = SaveNow(); error && reportError_) reportError_(*error);
}

std::optional<QString> StateSaver::SaveNow() {
  timer_.stop();
  due_ = false;
  if (std::optional<QString> error = SaveFleet(path_, cards_)) {
    due_ = true;
    return error;
  }
  ++savesDone_;
  return std::nullopt;
}

}  // namespace ledcard::sim
