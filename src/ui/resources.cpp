#include "ui/resources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void RegisterLedcardResources() { Q_INIT_RESOURCE(resources); }

namespace ledcard::ui {

void RegisterResources() {
  static const bool registered = [] {
    RegisterLedcardResources();
    return true;
  }();
  (void)registered;
}

}  // namespace ledcard::ui
