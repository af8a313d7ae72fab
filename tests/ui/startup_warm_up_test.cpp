// The start-up thread connects to the session bus only where Qt asks it something before the
// window shows, and never starts the bus library's search for a bus that was not given.
#include <gtest/gtest.h>

#include "app/startup_warm_up.h"

namespace ledcard::app {
namespace {

TEST(SessionBusAskedAtStartup, OnDesktopPlatformsWithABus) {
  struct Case {
    const char* platform;
    bool busGiven;
    bool asked;
  };
  const Case cases[] = {
      {"xcb", true, true},
      {"wayland", true, true},
      {"wayland-egl", true, true},
      {"xcb", false, false},
      {"wayland", false, false},
      {"offscreen", true, false},
      {"minimal", true, false},
      {"windows", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SessionBusAskedAtStartup(QString::fromLatin1(c.platform), c.busGiven), c.asked)
        << c.platform << " " << c.busGiven;
  }
}

}  // namespace
}  // namespace ledcard::app
