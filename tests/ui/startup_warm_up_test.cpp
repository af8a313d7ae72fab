// The start-up thread runs its second task only once the application stands, and the end of
// the program never waits on it past its bound: a thread still busy then ends with the process.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>

#include "app/startup_warm_up.h"

namespace ledcard::app {
namespace {

using std::chrono::milliseconds;

// Long enough for a thread that has nothing left to do, on any machine.
constexpr milliseconds kSettled{20000};

TEST(StartupWarmUp, TheSecondTaskWaitsForTheApplication) {
  std::promise<void> firstDone;
  std::atomic<int> afterRuns{0};
  StartupWarmUp warmUp({[&] { firstDone.set_value(); }, [&] { ++afterRuns; }});
  firstDone.get_future().wait();
  EXPECT_FALSE(warmUp.FinishedWithin(milliseconds(0))) << "the thread waits to be told";
  EXPECT_EQ(afterRuns.load(), 0);

  warmUp.ListFonts();
  ASSERT_TRUE(warmUp.FinishedWithin(kSettled));
  EXPECT_EQ(afterRuns.load(), 1);
}

TEST(StartupWarmUp, AnEndBeforeTheApplicationSkipsTheSecondTask) {
  std::atomic<int> afterRuns{0};
  StartupWarmUp warmUp({[] {}, [&] { ++afterRuns; }});
  warmUp.FinishBeforeExit(0, kSettled);  // returns: the thread ends after its first task
  EXPECT_TRUE(warmUp.FinishedWithin(milliseconds(0)));
  EXPECT_EQ(afterRuns.load(), 0);
}

TEST(StartupWarmUp, WithoutTasksNoThreadIsWaitedFor) {
  StartupWarmUp warmUp(StartupWarmUp::Tasks{});
  warmUp.ListFonts();
  EXPECT_TRUE(warmUp.FinishedWithin(milliseconds(0)));
}

TEST(StartupWarmUp, AThreadStillBusyAtTheEndIsNotWaitedFor) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::promise<void> never;
        StartupWarmUp warmUp({[&] { never.get_future().wait(); }, {}});
        warmUp.ListFonts();
        warmUp.FinishBeforeExit(7, milliseconds(0));
        std::_Exit(1);  // not reached: FinishBeforeExit ended the process
      },
      ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace ledcard::app
