#pragma once
// The first task of Qt's font system, begun beside the start-up instead of inside the first
// text measured: where fontconfig is the font system, reading its configuration takes about as
// long as connecting to the display, and listing the installed fonts longer than building most
// of the window. On the GUI thread they would run one after the other before the window could
// show. Nothing else runs on this thread: no plugin is loaded and no bus is asked, so nothing
// that the GUI thread does at the same time can meet it halfway.
//
//   StartupWarmUp warmUp;                 // before the application object: fontconfig
//   QApplication application(argc, argv);
//   warmUp.ListFonts();                   // the font database belongs to the application
//   const int code = RunProgram(...);     // the settings are written
//   warmUp.FinishBeforeExit(code);        // returns, or ends the process with `code`
#include <QThread>
#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace ledcard::app {

class StartupWarmUp {
 public:
  // The longest the end of the program waits for the thread.
  static constexpr std::chrono::milliseconds kExitWait{200};

  struct Tasks {
    std::function<void()> beforeApplication;  // while the application connects to the display
    std::function<void()> afterApplication;   // once ListFonts() is called
  };
  // fontconfig's configuration, then the font database's list of families. Nothing where
  // fontconfig is not the font system: there the thread is not started.
  static Tasks FontTasks();

  explicit StartupWarmUp(Tasks tasks = FontTasks());
  // Tells the thread to end after its first task and waits for it at most kExitWait.
  ~StartupWarmUp();
  StartupWarmUp(const StartupWarmUp&) = delete;
  StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  // The application object stands: the thread goes on to its second task.
  void ListFonts();
  // Waits for the thread at most `bound`; true when it has ended (or never ran).
  [[nodiscard]] bool FinishedWithin(std::chrono::milliseconds bound);
  // The program's work is done and its settings are written: waits for the thread at most
  // `bound`. Past that the process ends here with `exitCode` rather than take the application
  // down under a thread that is still inside Qt's font code.
  void FinishBeforeExit(int exitCode, std::chrono::milliseconds bound = kExitWait);

 private:
  void Tell(bool goOn);

  std::promise<bool> goOn_;
  bool told_ = false;
  std::unique_ptr<QThread> worker_;
};

}  // namespace ledcard::app
