// The emulator's state file between writes: a burst of writes gives one save when the short
// wait ends, a failed save is reported and tried again, and the shutdown saves at once.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "ledcard-sim/card_fleet.h"
#include "ledcard-sim/state_saver.h"

namespace ledcard::sim {
namespace {

std::vector<EmulatedCard> ThreeCards() {
  FleetLayout layout;
  layout.cards = 3;
  Result<std::vector<EmulatedCard>> fleet = MakeFleet(layout);
  EXPECT_TRUE(fleet.ok()) << fleet.error().message;
  return fleet ? std::move(fleet).value() : std::vector<EmulatedCard>{};
}

std::vector<int> SavedWidths(const QString& path) {
  const Result<std::vector<EmulatedCard>> saved = LoadFleet(path);
  EXPECT_TRUE(saved.ok()) << saved.error().message;
  std::vector<int> widths;
  if (!saved) return widths;
  for (const EmulatedCard& card : *saved) widths.push_back(card.Values.PixelWidth);
  return widths;
}

// Holds what a saver works on. Tests change cards_ after building the saver and expect the new
// values in the file, so cards_ must outlive it; a saver local to the test body is gone before the
// fixture is.
class StateSaverTest : public ::testing::Test {
 protected:
  // Must stay above path_, whose initializer uses it: members are initialized in the order of
  // their declaration.
  QTemporaryDir dir_;
  QString path_ = dir_.filePath(QStringLiteral("cards.json"));
  std::vector<EmulatedCard> cards_ = ThreeCards();
  std::vector<QString> reported_;
  StateSaver::ErrorReport Report() {
    return [this](const QString& message) { reported_.push_back(message); };
  }
};

TEST_F(StateSaverTest, ABurstOfWritesGivesOneSaveWhenTheWaitEnds) {
  StateSaver saver(path_, cards_, Report());
  for (std::size_t i = 0; i < 50; ++i) {
    // The last write to each card wins: i = 48 gives card 0 width 148, i = 49 gives card 1 149 and
    // i = 47 gives card 2 147.
    cards_[i % 3].Values.PixelWidth = static_cast<int>(100 + i);
    saver.CardsChanged();
  }
  EXPECT_TRUE(saver.timerRunning());
  EXPECT_TRUE(saver.saveDue());
  EXPECT_FALSE(QFile::exists(path_)) << "nothing is saved before the wait ends";

  // Called by hand in place of the timer, so the test does not depend on how long the wait is.
  saver.SaveTimerElapsed();
  EXPECT_EQ(saver.savesDone(), 1);
  EXPECT_FALSE(saver.saveDue());
  EXPECT_FALSE(saver.timerRunning());
  EXPECT_EQ(SavedWidths(path_), (std::vector<int>{148, 149, 147}));

  saver.SaveTimerElapsed();
  EXPECT_EQ(saver.savesDone(), 1) << "no write since: nothing to save";
  EXPECT_TRUE(reported_.empty());
}

TEST_F(StateSaverTest, TheTimerItselfSaves) {
  // The last argument shortens the wait. qWaitFor below runs the event loop, without which the
  // timer could not fire.
  StateSaver saver(path_, cards_, Report(), 1);
  cards_[0].Values.PixelWidth = 320;
  saver.CardsChanged();
  ASSERT_TRUE(QTest::qWaitFor([&] { return saver.savesDone() == 1; }, 10000));
  EXPECT_EQ(SavedWidths(path_), (std::vector<int>{320, 64, 64}));
}

TEST_F(StateSaverTest, AFailedSaveIsReportedStaysDueAndIsTriedAgain) {
  // The folder does not exist yet, which makes the first save fail; creating it later lets the
  // second succeed.
  const QString folder = dir_.filePath(QStringLiteral("not-yet"));
  const QString path = QDir(folder).filePath(QStringLiteral("cards.json"));
  StateSaver saver(path, cards_, Report());
  saver.CardsChanged();
  saver.SaveTimerElapsed();
  ASSERT_EQ(reported_.size(), 1u);
  EXPECT_TRUE(reported_[0].contains(QStringLiteral("cannot write the state file ") + path))
      << reported_[0].toStdString();
  // The failed save leaves the change due and is not counted, so the later success brings
  // savesDone to 1, not 2.
  EXPECT_TRUE(saver.saveDue());
  EXPECT_EQ(saver.savesDone(), 0);

  ASSERT_TRUE(QDir().mkdir(folder));
  saver.CardsChanged();
  saver.SaveTimerElapsed();
  EXPECT_EQ(saver.savesDone(), 1);
  EXPECT_FALSE(saver.saveDue());
  EXPECT_EQ(reported_.size(), 1u);
}

TEST_F(StateSaverTest, TheShutdownSavesAtOnceAndEndsTheWait) {
  StateSaver saver(path_, cards_, Report());
  cards_[2].Values.PixelWidth = 96;
  saver.CardsChanged();
  EXPECT_TRUE(saver.SaveNow().ok());
  EXPECT_FALSE(saver.timerRunning());
  EXPECT_EQ(SavedWidths(path_), (std::vector<int>{64, 64, 96}));
  saver.SaveTimerElapsed();
  EXPECT_EQ(saver.savesDone(), 1);
}

}  // namespace
}  // namespace ledcard::sim
