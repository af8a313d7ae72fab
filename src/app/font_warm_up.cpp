#include "app/font_warm_up.h"

#include <QFontDatabase>

#if LEDCARD_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace ledcard::app {

// fontconfig reads its configuration once, for whichever thread asks first; the font list is
// asked for only after it, so that it is never read twice. The font database guards itself:
// the GUI thread's first text waits only for what the list has not yet read.
FontSystemWarmUp::FontSystemWarmUp() {
  worker_.reset(QThread::create([listFonts = listFonts_.get_future()]() mutable {
#if LEDCARD_HAVE_FONTCONFIG
    (void)FcInit();
#endif
    if (listFonts.get()) (void)QFontDatabase::families();
  }));
  worker_->start();
}

FontSystemWarmUp::~FontSystemWarmUp() {
  Continue(false);
  Wait();
}

void FontSystemWarmUp::Continue(bool listFonts) {
  if (told_) return;
  told_ = true;
  listFonts_.set_value(listFonts);
}

void FontSystemWarmUp::Wait() { worker_->wait(); }

FontListWarmUp::FontListWarmUp(FontSystemWarmUp& warmUp) : warmUp_(warmUp) {
  warmUp_.Continue(true);
}

FontListWarmUp::~FontListWarmUp() { warmUp_.Wait(); }

}  // namespace ledcard::app
