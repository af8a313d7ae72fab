#include "app/font_warm_up.h"

#include <QFontDatabase>

namespace ledcard::app {

// The font database guards itself: the GUI thread's first text waits only for what the list
// has not yet read.
FontListWarmUp::FontListWarmUp()
    : worker_(QThread::create([] { (void)QFontDatabase::families(); })) {
  worker_->start();
}

FontListWarmUp::~FontListWarmUp() { worker_->wait(); }

}  // namespace ledcard::app
