#include "app/startup_warm_up.h"

#include <QDeadlineTimer>
#include <QFontDatabase>
#include <cstdio>
#include <cstdlib>

#if LEDCARD_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ledcard::app {

namespace {

// Every file the program wrote is closed by now; what is left to flush are the standard
// streams. No destructor and no exit handler runs: they would take down what the thread uses.
[[noreturn]] void EndProcessNow(int exitCode) {
  std::fflush(stdout);
  std::fflush(stderr);
#ifdef Q_OS_WIN
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(exitCode));
#endif
  std::_Exit(exitCode);
}

}  // namespace

// fontconfig reads its configuration once, for whichever thread asks first; the font list is
// asked for only after it, so that it is never read twice. The font database guards itself:
// the GUI thread's first text waits only for what the list has not yet read.
StartupWarmUp::Tasks StartupWarmUp::FontTasks() {
#if LEDCARD_HAVE_FONTCONFIG
  return {[] { (void)FcInit(); }, [] { (void)QFontDatabase::families(); }};
#else
  return {};
#endif
}

StartupWarmUp::StartupWarmUp(Tasks tasks) {
  if (!tasks.beforeApplication && !tasks.afterApplication) return;
  worker_.reset(QThread::create([tasks = std::move(tasks), goOn = goOn_.get_future()]() mutable {
    if (tasks.beforeApplication) tasks.beforeApplication();
    if (goOn.get() && tasks.afterApplication) tasks.afterApplication();
  }));
  worker_->start();
}

StartupWarmUp::~StartupWarmUp() {
  Tell(false);
  // Only an exception leaves main() without FinishBeforeExit; the thread may then be inside
  // the font database of an application that is gone.
  if (!FinishedWithin(kExitWait)) EndProcessNow(EXIT_FAILURE);
}

void StartupWarmUp::ListFonts() { Tell(true); }

void StartupWarmUp::Tell(bool goOn) {
  if (told_) return;
  told_ = true;
  goOn_.set_value(goOn);
}

bool StartupWarmUp::FinishedWithin(std::chrono::milliseconds bound) {
  if (!worker_) return true;
  return worker_->wait(QDeadlineTimer(bound.count()));
}

void StartupWarmUp::FinishBeforeExit(int exitCode, std::chrono::milliseconds bound) {
  Tell(false);
  if (!FinishedWithin(bound)) EndProcessNow(exitCode);
}

}  // namespace ledcard::app
