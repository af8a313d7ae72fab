#pragma once
// First tasks of Qt's font and image systems, begun beside the start-up instead of inside the
// first text measured or the first icon read: reading fontconfig's configuration takes about as
// long as connecting to the display, listing the installed fonts longer than building most of
// the window, and the first icon read loads every image plugin. On the GUI thread they would
// run one after the other before the window could show. On a desktop session the same thread
// also opens the connection to the session message bus, which the menu bar and the screen-reader
// bridge each ask a question over before the window shows; opening it is the longer part, and
// the GUI thread would wait for it.
//
//   StartupWarmUp warmUp;                   // before the application object
//   QApplication application(argc, argv);
//   ApplicationWarmUp afterIt(warmUp);      // after it, so that it is gone before it
#include <QString>
#include <QThread>
#include <future>
#include <memory>

namespace ledcard::app {

class ApplicationWarmUp;

// Whether Qt asks the session bus before the first window shows: its desktop themes ask whether
// a global menu bar is offered, and its screen-reader bridge whether a reader runs, on the X11
// and Wayland platforms. Without a bus address the bus library would start looking for one;
// that is left to Qt.
bool SessionBusAskedAtStartup(const QString& platformName, bool busAddressGiven);

// Reads the system's font configuration on a thread of its own, where there is one to read
// (fontconfig), while the application connects to the display.
class StartupWarmUp {
 public:
  StartupWarmUp();
  // Waits for the thread, which does nothing more unless an ApplicationWarmUp told it to.
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;

 private:
  friend class ApplicationWarmUp;
  struct Tasks {
    bool listFonts = false;
    bool connectSessionBus = false;
  };
  void Continue(Tasks tasks);
  void Wait();

  std::promise<Tasks> goOn_;
  bool told_ = false;
  std::unique_ptr<QThread> worker_;
};

// Once the application object stands (the font list and the plugin folders belong to it), the
// same thread lists the installed fonts, then loads the image readers (not on Windows), then
// connects to the session bus when Qt will ask it something at start-up. Waits for it when it
// goes: none of it may run once the application is gone.
class ApplicationWarmUp {
 public:
  explicit ApplicationWarmUp(StartupWarmUp& warmUp);
  ~ApplicationWarmUp();
  ApplicationWarmUp(const ApplicationWarmUp&) = delete;
  ApplicationWarmUp& operator=(const ApplicationWarmUp&) = delete;

 private:
  StartupWarmUp& warmUp_;
};

}  // namespace ledcard::app
