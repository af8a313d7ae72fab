#pragma once
// The configuration tool's windows wired as the program wires them, talking to real emulated
// cards over real UDP: on loopback addresses of their own, or inside network namespaces.
// The machine's services are made up (the local address, the adapters, the pauses), so a test
// binds only the address it names. The tests take the product's timers over and call their
// handlers, so nothing waits through a 1.2 s round or a 5 s wait; only datagrams are waited
// for, as events.
#include <QByteArray>
#include <QDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/program_windows.h"
#include "ui/adapter_choice_dialog.h"
#include "net/udp_endpoint.h"
#include "ui/assign_ip_dialog.h"
#include "ui/card_session.h"
#include "ui/main_window.h"
#include "ui/search_window.h"
#include "support/emulator_process.h"
#include "ui/ui_test_support.h"

namespace ledcard::ui::testing {

inline constexpr int kDatagramWaitMs = 10000;

using Emulator = testsupport::EmulatorProcess;

// Counts what the endpoint hands to the window.
class ArrivalCounter : public QObject {
 public:
  explicit ArrivalCounter(net::UdpEndpoint& endpoint) {
    connect(&endpoint, &net::UdpEndpoint::datagramReceived, this, [this](const QByteArray& d) {
      ++(d.size() < TForm1::kParameterReplyMinLength ? discoveryReplies : parameterReplies);
    });
  }
  int discoveryReplies = 0;
  int parameterReplies = 0;
};

// The program's windows and session, over a settings file of the test's.
class ToolWindows {
 public:
  ToolWindows(const std::string& settings, CardSessionEnvironment network) {
    const QString path = dir_.filePath(QStringLiteral("SysCfg.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(settings.data(), static_cast<qint64>(settings.size()));
    }
    file.close();
    MainWindowEnvironment environment;
    environment.settingsPath = path;
    environment.lookupLocalAddress = network.lookupLocalAddress;
    environment.localeAbbreviation = [] { return std::string("ENU"); };
    environment.scaleFactor = [] { return 1.0; };
    windows_ = std::make_unique<app::ProgramWindows>(std::move(environment), std::move(network));
    form = &windows_->mainWindow();
    adapterDialog = &windows_->adapterDialog();
    assignIpDialog = &windows_->assignIpDialog();
    session = &windows_->session();
    arrivals = std::make_unique<ArrivalCounter>(*form->UDPBSer());
  }
  ~ToolWindows() {
    arrivals.reset();
    windows_.reset();
  }

  QString Text(const char* key) const { return form->GetLgText(11, key); }

  // The search-by-address command with the four fields typed; returns once the search window
  // is open, with the search's timers in the test's hands.
  TForm3* SearchByAddress(const QStringList& fields) {
    QTimer::singleShot(0, assignIpDialog, [this, fields] {
      for (int i = 0; i < 4; ++i) {
        assignIpDialog->findChild<QLineEdit*>(QStringLiteral("edtIP%1").arg(i + 1))
            ->setText(fields.value(i));
      }
      assignIpDialog->Button1Click();
    });
    form->menu_sub_search_device_assign_ipClick();
    return TakeOverSearch();
  }
  TForm3* Search() {
    form->menu_sub_search_deviceClick();
    return TakeOverSearch();
  }
  // tSendSpan and the window's countdown stop; the test calls their handlers.
  TForm3* TakeOverSearch() {
    TForm3* window = form->state().OpenSearchWindow;
    if (window == nullptr) return nullptr;
    searchTimerWasRunning = form->tSendSpan()->isActive();
    form->tSendSpan()->stop();
    if (auto* countdown = window->findChild<QTimer*>(QStringLiteral("tSTime"))) {
      countdownWasRunning = countdown->isActive();
      countdown->stop();
    }
    return window;
  }
  // The countdown's ticks until the window closes; the main loop then runs the search's end.
  void RunCountdownOut(TForm3* window) {
    for (int tick = 0; tick < window->searchSeconds() && form->state().OpenSearchWindow; ++tick) {
      window->tSTimeTimer();
    }
    QCoreApplication::processEvents();
  }
  bool WaitForParameterReplies(int count) {
    return QTest::qWaitFor([&] { return arrivals->parameterReplies >= count; }, kDatagramWaitMs);
  }
  bool WaitForDiscoveryReplies(int count) {
    return QTest::qWaitFor([&] { return arrivals->discoveryReplies >= count; }, kDatagramWaitMs);
  }
  // Submit, then the wait's end at once; the timers stay in the test's hands.
  void SubmitAndEndTheWait() {
    form->btSendClick();
    delayIntervalMs = form->tDelay()->interval();
    delayWasRunning = form->tDelay()->isActive();
    form->tDelay()->stop();
    form->tDelayTimer();
    form->tMody()->stop();
  }

  MessageCatcher messages;
  TForm1* form = nullptr;
  ui::TfrmMulNetCardChoice* adapterDialog = nullptr;
  TformAssignIP* assignIpDialog = nullptr;
  CardSession* session = nullptr;
  std::unique_ptr<ArrivalCounter> arrivals;
  bool searchTimerWasRunning = false;
  bool countdownWasRunning = false;
  bool delayWasRunning = false;
  int delayIntervalMs = 0;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<app::ProgramWindows> windows_;
};

// English, the configuration-mode group shown, searches of three seconds.
inline constexpr char kEnglishSettings[] =
    "[LgType]\nLgType=2\n[Params]\nDHCP=1\nSearchTimes=3\n[IsShowMulNetCard]\nIsShowMulNetCard=1\n";

}  // namespace ledcard::ui::testing
