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
#include "net/adapter_reply_listener.h"
#include "net/udp_endpoint.h"
#include "protocol/classify.h"
#include "support/emulator_process.h"
#include "ui/adapter_choice_dialog.h"
#include "ui/assign_ip_dialog.h"
#include "ui/local_address_choice.h"
#include "ui/main_window.h"
#include "ui/search_window.h"
#include "ui/ui_test_support.h"

namespace ledcard::ui::testing {

inline constexpr int kDatagramWaitMs = 10000;

using Emulator = testsupport::EmulatorProcess;

// Counts what reaches the window's conversation, as the conversation routes it.
class ArrivalCounter : public QObject {
 public:
  explicit ArrivalCounter(link::CardConversation& conversation) {
    connect(&conversation, &link::CardConversation::datagramArrived, this,
            [this](const Ipv4&, quint16, const QByteArray& d) {
              ++(protocol::Classify(ViewOf(d)) == protocol::DatagramKind::DiscoveryReply
                     ? discoveryReplies
                     : parameterReplies);
            });
  }
  int discoveryReplies = 0;
  int parameterReplies = 0;
};

// The program's windows and conversation, over a settings file of the test's.
class ToolWindows {
 public:
  ToolWindows(const std::string& settings, NetworkEnvironment network) {
    const QString path = dir_.filePath(QStringLiteral("SysCfg.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
      file.write(settings.data(), static_cast<qint64>(settings.size()));
    }
    file.close();
    MainWindowEnvironment environment;
    environment.loadSettings = [path](const QString& currentLocalIp) {
      return app::LoadWindowSettings(path, currentLocalIp);
    };
    environment.saveSettings = [path](const WindowSettings& s) {
      return app::SaveWindowSettings(path, s);
    };
    environment.lookupLocalAddress = network.lookupLocalAddress;
    environment.localeAbbreviation = [] { return std::string("ENU"); };
    environment.scaleFactor = [] { return 1.0; };
    windows_ = std::make_unique<app::ProgramWindows>(std::move(environment), std::move(network));
    form = &windows_->mainWindow();
    adapterDialog = &windows_->adapterDialog();
    assignIpDialog = &windows_->assignIpDialog();
    conversation = &windows_->conversation();
    endpoint = &windows_->endpoint();
    addressChoice = &windows_->addressChoice();
    adapterListener = &windows_->adapterListener();
    arrivals = std::make_unique<ArrivalCounter>(*conversation);
  }
  ~ToolWindows() {
    arrivals.reset();
    windows_.reset();
  }

  QString Text(const char* key) const { return form->GetLgText(11, key); }

  // Shows the main window and waits until the start-up has chosen the address and bound.
  bool ShowAndBind() {
    form->show();
    return QTest::qWaitFor([&] { return addressChoice->startupDone(); }, kDatagramWaitMs);
  }
  // The adapter menu, until the endpoint is bound again.
  bool ChooseAdapterAgain() {
    int bound = 0;
    const QMetaObject::Connection counting =
        QObject::connect(addressChoice, &LocalAddressChoice::endpointBound, [&] { ++bound; });
    form->menus().menu_sub_network->trigger();
    const bool done =
        QTest::qWaitFor([&] { return bound > 0 || adapterDialog->isVisible(); }, kDatagramWaitMs);
    QObject::disconnect(counting);
    return done;
  }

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
    form->menus().menu_sub_search_device_assign_ip->trigger();
    return TakeOverSearch();
  }
  TForm3* Search() {
    form->menus().menu_sub_search_device->trigger();
    return TakeOverSearch();
  }
  // tSendSpan and the window's countdown stop; the test calls their handlers.
  TForm3* TakeOverSearch() {
    TForm3* window = form->state().OpenSearchWindow;
    if (window == nullptr) return nullptr;
    searchTimerWasRunning = conversation->tSendSpan()->isActive();
    conversation->tSendSpan()->stop();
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
    ClickSubmit(*form);
    delayIntervalMs = conversation->tDelay()->interval();
    delayWasRunning = conversation->tDelay()->isActive();
    conversation->tDelay()->stop();
    conversation->tDelayTimer();
    conversation->tMody()->stop();
  }

  MessageCatcher messages;
  TForm1* form = nullptr;
  ui::TfrmMulNetCardChoice* adapterDialog = nullptr;
  TformAssignIP* assignIpDialog = nullptr;
  link::CardConversation* conversation = nullptr;
  net::UdpEndpoint* endpoint = nullptr;
  LocalAddressChoice* addressChoice = nullptr;
  net::AdapterReplyListener* adapterListener = nullptr;
  std::unique_ptr<ArrivalCounter> arrivals;
  bool searchTimerWasRunning = false;
  bool countdownWasRunning = false;
  bool delayWasRunning = false;
  int delayIntervalMs = 0;

 private:
  QTemporaryDir dir_;
  std::unique_ptr<app::ProgramWindows> windows_;
};

// A verdict's message: the table's text first, byte for byte; a failure then says, after a
// blank line, what the operator can act on: `field` written and reported (by the caption
// beside its control), or that the card gave no answer when `field` is empty.
inline void ExpectVerdictMessage(const ToolWindows& tool, const QString& message,
                                 const char* verdict, const char* field) {
  const QString table = tool.Text(verdict);
  if (std::string_view(verdict) == "item_update_success") {
    EXPECT_EQ(message, table);
    return;
  }
  ASSERT_TRUE(message.startsWith(table + QStringLiteral("\n\n"))) << message.toStdString();
  const QString detail = message.mid(table.size() + 2);
  if (*field == '\0') {
    EXPECT_TRUE(detail.startsWith(QStringLiteral("No answer from "))) << detail.toStdString();
    return;
  }
  const QString line = tool.form->languages().FieldCaption(field) + QStringLiteral(": written ");
  EXPECT_TRUE(detail.contains(line)) << detail.toStdString() << " lacks " << line.toStdString();
  EXPECT_TRUE(detail.contains(QStringLiteral(", reported "))) << detail.toStdString();
}

// English, the configuration-mode group shown, searches of three seconds.
inline constexpr char kEnglishSettings[] =
    "[LgType]\nLgType=2\n[Params]\nDHCP=1\nSearchTimes=3\n[IsShowMulNetCard]\nIsShowMulNetCard=1\n";

}  // namespace ledcard::ui::testing
