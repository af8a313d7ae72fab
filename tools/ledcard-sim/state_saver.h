#pragma once
// Keeps the state file up to date while the emulator runs: a write that a card stores is saved
// shortly after, so that an emulator killed without warning (kill -9, a crash, a test runner
// that gives up) keeps what it was told. A burst of writes (a write to every card of a fleet)
// costs one save; the first write of a burst starts the wait, so a steady stream of writes
// still saves once per wait.
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>
#include <vector>

#include "card_fleet.h"
#include "protocol/status.h"

namespace ledcard::sim {

class StateSaver : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultDelayMs = 200;
  // Told what could not be saved; the save stays due and is tried again.
  using ErrorReport = std::function<void(const QString& message)>;

  // `cards` must outlive the saver.
  StateSaver(QString path, const std::vector<EmulatedCard>& cards, ErrorReport reportError,
             int delayMs = kDefaultDelayMs, QObject* parent = nullptr);

  // A card stored a write: a save is due within the delay.
  void CardsChanged();
  // The delay's timer handler: saves when a save is due. Tests call it in place of the timer.
  void SaveTimerElapsed();
  // At shutdown: saves whatever is due or not, at once; SaveFleet's error when it cannot.
  Status SaveNow();

  bool saveDue() const { return due_; }
  bool timerRunning() const { return timer_.isActive(); }
  int savesDone() const { return savesDone_; }

 private:
  QString path_;
  const std::vector<EmulatedCard>& cards_;
  ErrorReport reportError_;
  QTimer timer_;
  bool due_ = false;
  int savesDone_ = 0;
};

}  // namespace ledcard::sim
