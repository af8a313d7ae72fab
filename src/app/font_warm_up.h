#pragma once
// The font system's first tasks, begun beside the start-up instead of inside the first text
// measured: reading fontconfig's configuration takes about as long as connecting to the
// display, and listing the installed fonts longer than building most of the window. On the GUI
// thread they would run one after the other before the window could show.
//
//   FontSystemWarmUp fonts;                 // before the application object
//   QApplication application(argc, argv);
//   FontListWarmUp listing(fonts);          // after it, so that it is gone before it
#include <QThread>
#include <future>
#include <memory>

namespace ledcard::app {

class FontListWarmUp;

// Reads the system's font configuration on a thread of its own, where there is one to read
// (fontconfig), while the application connects to the display.
class FontSystemWarmUp {
 public:
  FontSystemWarmUp();
  // Waits for the thread, which lists nothing unless a FontListWarmUp told it to.
  ~FontSystemWarmUp();
  FontSystemWarmUp(const FontSystemWarmUp&) = delete;
  FontSystemWarmUp& operator=(const FontSystemWarmUp&) = delete;

 private:
  friend class FontListWarmUp;
  void Continue(bool listFonts);
  void Wait();

  std::promise<bool> listFonts_;
  bool told_ = false;
  std::unique_ptr<QThread> worker_;
};

// Once the application object stands (the font list belongs to its platform), the same thread
// lists the installed fonts. Waits for it when it goes: nothing of the font system may run once
// the application is gone.
class FontListWarmUp {
 public:
  explicit FontListWarmUp(FontSystemWarmUp& warmUp);
  ~FontListWarmUp();
  FontListWarmUp(const FontListWarmUp&) = delete;
  FontListWarmUp& operator=(const FontListWarmUp&) = delete;

 private:
  FontSystemWarmUp& warmUp_;
};

}  // namespace ledcard::app
