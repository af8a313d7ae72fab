// How the configuration window copes with a fleet: 10,000 emulated cards on loopback answer
// one search by address, the window's own search with its real timers (a request every
// 1.2 s, the search window's countdown). Prints the cards listed out of the fleet and the
// longest stall of the GUI thread: a 5 ms watchdog timer records the largest gap between its
// ticks while the search opens, while the replies arrive (from the first request until the
// search window closes) and while the search ends (the rows copied into the main list and
// the first card read).
//
// It prints the process's resident memory too: idle (the window shown and bound) and with the
// fleet listed (the search over, the rows in the main list), and the difference per card.
//
// Usage: fleet_window_search [--cards N] [--seconds S] [--pace-us US] [--busy-ms MS]
//                            [--one-socket]
// --one-socket has the emulator answer from one socket on all addresses (port 8800) instead of
// one per card, for fleets past the open-file limit: run it in a network namespace of its own
// (unshare -n).
// As root the endpoint's receive buffer is forced past the system's cap, and the whole burst
// fits; otherwise the emulator paces its replies (default 20 us apart) to suit the cap.
// --busy-ms keeps the GUI thread busy that long right after the first request, so that the
// whole burst waits in the receive buffer and is handed on at once, as on a loaded machine;
// that time itself is not counted as a stall.
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#ifdef Q_OS_UNIX
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "app/program_windows.h"
#include "app/settings_store.h"
#include "common/open_file_limit.h"
#include "link/card_conversation.h"
#include "net/udp_endpoint.h"
#include "support/emulator_process.h"
#include "ui/assign_ip_dialog.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/search_window.h"

namespace {

constexpr int kDefaultCards = 10000;
const QString kToolAddress = QStringLiteral("127.205.0.1");
const QString kFleetAddress = QStringLiteral("127.205.0.2");
constexpr int kStartTimeoutMs = 180000;
constexpr int kWatchdogMs = 5;

// VmRSS of this process, in kB; -1 where the system does not say.
long long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atoll(line.c_str() + 6);
  }
  return -1;
}

// Datagrams this network namespace's UDP sockets dropped for a full receive buffer.
long long ReceiveBufferDrops() {
  std::ifstream snmp("/proc/net/snmp");
  std::string names;
  std::string values;
  while (std::getline(snmp, names) && std::getline(snmp, values)) {
    if (names.rfind("Udp:", 0) != 0) continue;
    std::istringstream nameWords(names);
    std::istringstream valueWords(values);
    std::string name;
    std::string value;
    while (nameWords >> name && valueWords >> value) {
      if (name == "RcvbufErrors") return std::atoll(value.c_str());
    }
  }
  return -1;
}

// Bytes the heap has handed out and not had back; -1 where the C library does not say.
long long HeapInUse() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long long>(info.uordblks + info.hblkhd);
#else
  return -1;
#endif
}

// The largest gap between two ticks of a fast timer: how long the GUI thread was busy.
class StallWatch : public QObject {
 public:
  StallWatch() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(kWatchdogMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
      const qint64 now = clock_.nsecsElapsed();
      longestNs_ = std::max(longestNs_, now - lastNs_);
      lastNs_ = now;
    });
  }
  void Restart() {
    longestNs_ = 0;
    clock_.start();
    lastNs_ = 0;
    timer_.start();
  }
  // The gap so far, counting the one still open.
  double LongestMs() const {
    return static_cast<double>(std::max(longestNs_, clock_.nsecsElapsed() - lastNs_)) / 1e6;
  }

 private:
  QTimer timer_;
  QElapsedTimer clock_;
  qint64 lastNs_ = 0;
  qint64 longestNs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int cards = kDefaultCards;
  int seconds = 3;
  const bool root = ::geteuid() == 0;
  int paceUs = root ? 0 : 20;
  int busyMs = 0;
  bool oneSocket = false;
  QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--one-socket")) oneSocket = true;
  }
  arguments.removeAll(QStringLiteral("--one-socket"));
  for (qsizetype i = 1; i + 1 < arguments.size(); i += 2) {
    if (arguments[i] == QLatin1String("--cards")) cards = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--seconds")) seconds = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--pace-us")) paceUs = arguments[i + 1].toInt();
    if (arguments[i] == QLatin1String("--busy-ms")) busyMs = arguments[i + 1].toInt();
  }
  if (cards < 1 || seconds < 2) {
    std::fprintf(stderr, "fleet_window_search: --cards above 0 and --seconds of 2 or more\n");
    return 2;
  }
  // Every emulated card listens on its own loopback address, one socket each; the emulator
  // starts under this limit.
  ledcard::tools::RaiseOpenFileLimit();

  ledcard::testsupport::EmulatorProcess sim;
  sim.ForwardErrorOutput();
  if (!sim.Start({QStringLiteral("--bind"), oneSocket ? QStringLiteral("0.0.0.0") : kFleetAddress,
                  QStringLiteral("--cards"), QString::number(cards), QStringLiteral("--pace-us"),
                  QString::number(paceUs)},
                 kStartTimeoutMs)) {
    std::fprintf(stderr, "fleet_window_search: the emulator did not start\n");
    return 2;
  }

  // The window as the program makes it, bound to a loopback address of the bench's own.
  QTemporaryDir folder;
  const QString settingsPath = folder.filePath(QStringLiteral("SysCfg.ini"));
  {
    std::ofstream settings(settingsPath.toStdString());
    settings << "[LgType]\nLgType=2\n[Params]\nSearchTimes=" << seconds << "\n";
  }
  ledcard::ui::MainWindowEnvironment environment;
  environment.loadSettings = [settingsPath](const QString& currentLocalIp) {
    return ledcard::app::LoadWindowSettings(settingsPath, currentLocalIp);
  };
  environment.lookupLocalAddress = [] { return kToolAddress; };
  environment.localeAbbreviation = [] { return std::string("ENU"); };
  environment.scaleFactor = [] { return 1.0; };
  ledcard::ui::NetworkEnvironment network;
  network.enumerateAdapters = [] { return ledcard::net::AdapterEnumeration{}; };
  network.lookupLocalAddress = [] { return kToolAddress; };
  network.rebindPauseMs = 0;
  std::vector<QString> messages;
  ledcard::ui::SetMessageHandler(
      [&messages](QWidget*, const QString& text) { messages.push_back(text); });
  ledcard::app::ProgramWindows windows(std::move(environment), std::move(network));
  ledcard::ui::TForm1& form = windows.mainWindow();
  form.show();
  for (QDeadlineTimer bindWait(5000);
       !windows.addressChoice().startupDone() && !bindWait.hasExpired();) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  if (!windows.endpoint().isOpen()) {
    std::fprintf(stderr, "fleet_window_search: cannot bind %s:4400\n", qPrintable(kToolAddress));
    sim.Stop();
    return 2;
  }

  qint64 firstReplyMs = -1;
  qint64 lastRowMs = -1;
  long long datagrams = 0;
  QElapsedTimer searchClock;
  StallWatch watch;
  double openingStallMs = 0;
  QObject::connect(&windows.conversation(), &ledcard::link::CardConversation::searchReplyArrived,
                   &form, [&] {
                     ++datagrams;
                     if (firstReplyMs < 0) firstReplyMs = searchClock.elapsed();
                   });
  const long long idleRssKb = ResidentKb();
  const long long dropsBefore = ReceiveBufferDrops();
  bool firstRequest = true;
  // Runs after the window's own handler has sent the request.
  QObject::connect(windows.conversation().tSendSpan(), &QTimer::timeout, &form, [&] {
    if (!firstRequest) return;
    firstRequest = false;
    openingStallMs = watch.LongestMs();
    if (busyMs > 0) {
      QElapsedTimer busy;
      busy.start();
      while (busy.elapsed() < busyMs) {
      }
    }
    watch.Restart();
  });

  double arrivalStallMs = 0;
  double endStallMs = 0;
  std::size_t rowsAtClose = 0;
  bool searchEnded = false;
  QTimer::singleShot(0, &form, [&] {
    // The search-by-address dialog is modal: it is filled and confirmed from inside its loop.
    QTimer::singleShot(0, &windows.assignIpDialog(), [&] {
      const QStringList parts = kFleetAddress.split(QLatin1Char('.'));
      for (int i = 0; i < 4; ++i) {
        windows.assignIpDialog()
            .findChild<QLineEdit*>(QStringLiteral("edtIP%1").arg(i + 1))
            ->setText(parts[i]);
      }
      windows.assignIpDialog().Button1Click();
    });
    searchClock.start();
    watch.Restart();
    form.menus().menu_sub_search_device_assign_ip->trigger();
    ledcard::ui::TForm3* window = form.state().OpenSearchWindow;
    if (window == nullptr) {
      searchEnded = true;
      return;
    }
    QObject::connect(window->model(), &QAbstractItemModel::rowsInserted, &form, [&, window] {
      lastRowMs = searchClock.elapsed();
      rowsAtClose = static_cast<std::size_t>(window->model()->rowCount());
    });
    QObject::connect(window, &ledcard::ui::TForm3::closing, &form, [&] {
      arrivalStallMs = watch.LongestMs();
      watch.Restart();
    });
    QObject::connect(window, &QDialog::finished, &form, [&] {
      // The end of the search runs after this signal: measure once it has.
      QTimer::singleShot(0, &form, [&] {
        endStallMs = watch.LongestMs();
        searchEnded = true;
      });
    });
  });
  QElapsedTimer overall;
  overall.start();
  while (!searchEnded && overall.elapsed() < (seconds + 30) * 1000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  }

  const long long listedRssKb = ResidentKb();
  const long long drops = ReceiveBufferDrops() - dropsBefore;
  const std::vector<ledcard::protocol::DeviceRow> rows = form.devices().model->rows();
  QSet<QString> macs;
  for (const auto& row : rows) macs.insert(QString::fromStdString(row.Mac));
  sim.Stop();
  // What the main list's rows hold: the heap given back when the list is emptied.
  const long long heapWithRows = HeapInUse();
  form.devices().model->clear();
  const long long listHeap = heapWithRows - HeapInUse();

  std::printf("fleet_window_search: %d emulated cards on loopback, one search by address of %d s\n",
              cards, seconds);
  long long rmemMax = -1;
  std::ifstream("/proc/sys/net/core/rmem_max") >> rmemMax;
  std::printf("receive buffer: %s (net.core.rmem_max %lld bytes)\n",
              root ? "forced past the system cap (root)" : "at most net.core.rmem_max (not root)",
              rmemMax);
  std::printf("emulator pacing: %d us between replies\n", paceUs);
  if (busyMs > 0) {
    std::printf(
        "GUI thread kept busy %d ms after the first request (the burst waits in the "
        "receive buffer)\n",
        busyMs);
  }
  std::printf("cards listed: %lld of %d (search window: %zu)\n",
              static_cast<long long>(macs.size()), cards, rowsAtClose);
  std::printf("first reply / last new row after the search started: %lld ms / %lld ms\n",
              static_cast<long long>(firstReplyMs), static_cast<long long>(lastRowMs));
  std::printf(
      "datagrams handed to the window: %lld (every card answers each request); lost in "
      "the receive buffer: %lld\n",
      datagrams, dropsBefore < 0 ? -1 : drops);
  std::printf("longest GUI-thread stall opening the search (dialog, search window): %.1f ms\n",
              openingStallMs);
  std::printf("longest GUI-thread stall while the replies arrive: %.1f ms\n", arrivalStallMs);
  std::printf(
      "longest GUI-thread stall while the search ends (rows copied, first card read): "
      "%.1f ms\n",
      endStallMs);
  std::printf("messages shown: %zu\n", messages.size());
  std::printf("resident memory: idle %.1f MB, with %zu cards listed %.1f MB: %.2f kB a card\n",
              static_cast<double>(idleRssKb) / 1024.0, rows.size(),
              static_cast<double>(listedRssKb) / 1024.0,
              rows.empty() ? 0.0
                           : static_cast<double>(listedRssKb - idleRssKb) /
                                 static_cast<double>(rows.size()));
  if (heapWithRows >= 0 && !rows.empty()) {
    std::printf(
        "of which the main list's rows: %.2f kB a card (the rest: the conversation's "
        "device list and the views)\n",
        static_cast<double>(listHeap) / 1024.0 / static_cast<double>(rows.size()));
  }
  const bool met =
      static_cast<int>(macs.size()) == cards && arrivalStallMs <= 50.0 && endStallMs <= 50.0;
  std::printf("target (all listed in one search, no stall over 50 ms): %s\n",
              met ? "met" : "missed");
  ledcard::ui::SetMessageHandler(nullptr);
  return 0;
}
