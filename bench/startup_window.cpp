// Start-up against a minimal Qt Widgets program: the time from exec to the main window mapped
// on the X server, for ledcard-config and for a program that shows one empty window of the same
// size, alternately, under the display given by DISPLAY; beside them the same empty window with
// one menu named in Chinese, which starts the font system as any window with text must. The window
// is seen mapped through the X server's own notification (MapNotify on the root window), so nothing
// in the programs is changed to be timed. ledcard-config starts with no settings file, in a folder
// of its own, with a lock folder of its own, and in a network namespace of this bench's own, where
// the bench starts a session message bus of its own when dbus-daemon is installed, as a desktop has
// one.
//
// Usage: xvfb-run -a startup_window [--runs N]   (root: it makes a network namespace of its own)
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "median.h"
#include "own_network_namespace.h"

extern char** environ;

namespace {

using ledcard::bench::Median;

constexpr int kDefaultRuns = 10;
constexpr int kMapTimeoutMs = 20000;

struct Mapped {
  double ms = -1;
  int width = 0;
  int height = 0;
};

class Display {
 public:
  Display() {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
    ok_ = true;
  }
  ~Display() { xcb_disconnect(connection_); }
  bool ok() const { return ok_; }

  // Starts the program and waits for its first top-level window to be mapped.
  Mapped Start(const std::vector<std::string>& command, pid_t& pid) {
    Drop();
    std::vector<char*> argv;
    for (const std::string& part : command) argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    QElapsedTimer clock;
    clock.start();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    Mapped mapped;
    while (clock.elapsed() < kMapTimeoutMs) {
      xcb_generic_event_t* event = xcb_poll_for_event(connection_);
      if (event == nullptr) {
        if (xcb_connection_has_error(connection_)) break;
        ::usleep(100);
        continue;
      }
      const bool map = (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
      xcb_window_t window = 0;
      if (map) window = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
      std::free(event);
      if (!map) continue;
      mapped.ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
      xcb_get_geometry_reply_t* geometry =
          xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
      if (geometry != nullptr) {
        mapped.width = geometry->width;
        mapped.height = geometry->height;
        std::free(geometry);
      }
      break;
    }
    return mapped;
  }

 private:
  void Drop() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }
  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = 0;
  bool ok_ = false;
};

// Qt asks the session bus at start-up whether a screen reader runs (for the first item view or
// the first showing) and whether a global menu bar is offered (for the first menu bar). Without
// a bus the bus library forks for each program to look for one, a cost a desktop never pays and
// that grows with the program's memory. A bus of the bench's own stands for the desktop's; its
// socket is abstract, so it lives in the bench's network namespace and goes with it.
class SessionBus {
 public:
  SessionBus() {
    FILE* out =
        ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1 2>/dev/null", "r");
    if (out == nullptr) return;
    char address[512] = {};
    char pid[32] = {};
    const bool read = std::fgets(address, sizeof address, out) != nullptr &&
                      std::fgets(pid, sizeof pid, out) != nullptr;
    ::pclose(out);
    if (!read) return;
    address[std::strcspn(address, "\n")] = '\0';
    pid_ = static_cast<pid_t>(std::atol(pid));
    if (address[0] == '\0' || pid_ <= 0) return;
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address, 1);
    started_ = true;
  }
  ~SessionBus() {
    if (pid_ > 0) ::kill(pid_, SIGTERM);
  }
  bool started() const { return started_; }

 private:
  pid_t pid_ = 0;
  bool started_ = false;
};

void Stop(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
}

}  // namespace

int main(int argc, char** argv) {
  int runs = kDefaultRuns;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--runs") runs = std::atoi(argv[i + 1]);
  }
  if (runs < 1) {
    std::fprintf(stderr, "startup_window: --runs above 0\n");
    return 2;
  }
  if (const std::string why = ledcard::bench::EnterOwnNetworkNamespace(); !why.empty()) {
    std::fprintf(stderr, "startup_window: %s\n", why.c_str());
    return 2;
  }
  const SessionBus bus;
  Display display;
  if (!display.ok()) {
    std::fprintf(stderr, "startup_window: no X display (run it under xvfb-run -a)\n");
    return 2;
  }

  // ledcard-config from a folder of its own: no settings file beside it, none left behind.
  QTemporaryDir folder;
  const QString program = folder.filePath(QStringLiteral("ledcard-config"));
  const QString lockFolder = folder.filePath(QStringLiteral("run"));
  if (!QFile::copy(QStringLiteral(LEDCARD_CONFIG_PATH), program) ||
      !QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner) ||
      !QDir().mkpath(lockFolder) ||
      !QFile::setPermissions(lockFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
    std::fprintf(stderr, "startup_window: cannot prepare %s\n", qPrintable(folder.path()));
    return 2;
  }
  ::setenv("XDG_RUNTIME_DIR", lockFolder.toLocal8Bit().constData(), 1);
  ::setenv("QT_QPA_PLATFORM", "xcb", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);

  const std::vector<std::string> tool = {program.toStdString()};
  // A first start warms the system's caches and gives the window's size.
  pid_t pid = 0;
  const Mapped first = display.Start(tool, pid);
  Stop(pid);
  if (first.ms < 0) {
    std::fprintf(stderr, "startup_window: ledcard-config mapped no window\n");
    return 2;
  }
  const std::vector<std::string> minimal = {
      LEDCARD_MINIMAL_WINDOW_PATH, std::to_string(first.width), std::to_string(first.height)};
  std::vector<std::string> withText = minimal;
  withText.push_back("--menu");
  std::vector<double> toolMs;
  std::vector<double> minimalMs;
  std::vector<double> withTextMs;
  for (int run = 0; run < runs; ++run) {
    const Mapped t = display.Start(tool, pid);
    Stop(pid);
    const Mapped m = display.Start(minimal, pid);
    Stop(pid);
    const Mapped w = display.Start(withText, pid);
    Stop(pid);
    if (t.ms < 0 || m.ms < 0 || w.ms < 0) {
      std::fprintf(stderr, "startup_window: a program mapped no window\n");
      return 2;
    }
    toolMs.push_back(t.ms);
    minimalMs.push_back(m.ms);
    withTextMs.push_back(w.ms);
  }
  const double tool50 = Median(toolMs);
  const double minimal50 = Median(minimalMs);
  const double withText50 = Median(withTextMs);
  std::printf("startup_window: exec to the main window mapped, %dx%d, median of %d runs, %s\n",
              first.width, first.height, runs,
              bus.started() ? "with a session bus of its own" : "without a session bus");
  std::printf("ledcard-config %.1f ms | minimal Qt Widgets program %.1f ms | ratio %.2f\n", tool50,
              minimal50, tool50 / minimal50);
  std::printf("target: within 1.5 times the minimal program\n");
  // Beside it, what the font system's start costs any window that shows text.
  std::printf(
      "ledcard-config %.1f ms | the minimal program with one Chinese menu %.1f ms | ratio %.2f\n",
      tool50, withText50, tool50 / withText50);
  std::printf(
      "the minimal program with one Chinese menu %.1f ms | the minimal program %.1f ms | ratio "
      "%.2f\n",
      withText50, minimal50, withText50 / minimal50);
  return 0;
}
