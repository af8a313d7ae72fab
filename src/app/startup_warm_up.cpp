#include "app/startup_warm_up.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImageReader>

#if LEDCARD_HAVE_QTDBUS
#include <QDBusConnection>
#endif

#if LEDCARD_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace ledcard::app {

namespace {

// Before reading a PNG itself, Qt asks every image plugin whether it reads one, loading each
// plugin to ask; the first icon of the window (the menu bar makes one) would wait for that.
// The plugins stay loaded for the process, whichever thread loaded them. Not on Windows: under
// Wine, loading them here while the GUI thread read its first icons hung this thread, and the
// program's end waits for it; there the GUI thread loads them, as Qt does by itself.
void LoadImageReaders() {
#ifndef Q_OS_WIN
  QBuffer nothing;
  QImageReader probe(&nothing, "png");
  (void)probe.canRead();
#endif
}

void ConnectSessionBus() {
#if LEDCARD_HAVE_QTDBUS
  (void)QDBusConnection::sessionBus().isConnected();
#endif
}

}  // namespace

bool SessionBusAskedAtStartup(const QString& platformName, bool busAddressGiven) {
  if (!busAddressGiven) return false;
  return platformName == QLatin1String("xcb") || platformName.startsWith(QLatin1String("wayland"));
}

// fontconfig reads its configuration once, for whichever thread asks first; the font list is
// asked for only after it, so that it is never read twice. The font database guards itself:
// the GUI thread's first text waits only for what the list has not yet read.
StartupWarmUp::StartupWarmUp() {
  worker_.reset(QThread::create([goOn = goOn_.get_future()]() mutable {
#if LEDCARD_HAVE_FONTCONFIG
    (void)FcInit();
#endif
    const Tasks tasks = goOn.get();
    if (!tasks.listFonts) return;
    (void)QFontDatabase::families();
    LoadImageReaders();
    if (tasks.connectSessionBus) ConnectSessionBus();
  }));
  worker_->start();
}

StartupWarmUp::~StartupWarmUp() {
  Continue({});
  Wait();
}

void StartupWarmUp::Continue(Tasks tasks) {
  if (told_) return;
  told_ = true;
  goOn_.set_value(tasks);
}

void StartupWarmUp::Wait() { worker_->wait(); }

ApplicationWarmUp::ApplicationWarmUp(StartupWarmUp& warmUp) : warmUp_(warmUp) {
  StartupWarmUp::Tasks tasks;
  tasks.listFonts = true;
  tasks.connectSessionBus = SessionBusAskedAtStartup(
      QGuiApplication::platformName(), qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"));
  warmUp_.Continue(tasks);
}

ApplicationWarmUp::~ApplicationWarmUp() { warmUp_.Wait(); }

}  // namespace ledcard::app
