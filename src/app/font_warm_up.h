#pragma once
// The font system's first task, begun beside the window's construction instead of inside it:
// reading its configuration and listing the installed fonts takes longer than building most of
// the window, and the first text measured would otherwise wait for all of it on the GUI thread.
#include <QThread>
#include <memory>

namespace ledcard::app {

class FontListWarmUp {
 public:
  // After the application object: the font list belongs to its platform.
  FontListWarmUp();
  // Waits for the list: nothing of the font system may run once the application is gone.
  ~FontListWarmUp();
  FontListWarmUp(const FontListWarmUp&) = delete;
  FontListWarmUp& operator=(const FontListWarmUp&) = delete;

 private:
  std::unique_ptr<QThread> worker_;
};

}  // namespace ledcard::app
