// A fleet written at once: N emulated cards (one ledcard-sim on one socket, each card answering
// from its own loopback address) written and confirmed with the real timings (the 5 s wait,
// confirming reads 2 s apart), by `ledcardctl set` or by the window's several-cards write
// (offscreen). Prints the time from the first request to the last verdict, and checks every
// verdict against what the emulator holds afterwards: a false confirm is a card reported
// confirmed that does not hold the write; a false failure, one reported not confirmed that
// does (harmless: the operator writes it again).
//
// Usage: fleet_write --cards N [--window] [--parallel K] [-- EMULATOR OPTIONS...]
// Port 8800 on every address: run it in a network namespace of its own (bench/fleet_write.sh
// does).
#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>
#include <map>

#include "app/program_windows.h"
#include "app/settings_store.h"
#include "link/card_conversation.h"
#include "net/udp_endpoint.h"
#include "support/emulator_process.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace {

const QString kTool = QStringLiteral("127.206.0.1");
constexpr int kFirstCard = 2;  // 127.206.0.2 upwards
constexpr int kWidth = 123;
constexpr int kStartTimeoutMs = 180000;

QString CardIp(int card) {
  const int host = kFirstCard + card;
  return QStringLiteral("127.206.%1.%2").arg(host / 256).arg(host % 256);
}

struct Verdicts {
  std::map<QString, bool> confirmed;  // by card IP; absent: never written or told
  double seconds = 0;
};

// The widths the emulator holds, by card IP.
std::map<QString, int> HeldWidths(const QString& stateFile) {
  QFile file(stateFile);
  std::map<QString, int> widths;
  if (!file.open(QIODevice::ReadOnly)) return widths;
  const QJsonArray cards =
      QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("cards")).toArray();
  for (const QJsonValue& card : cards) {
    const QJsonObject values = card.toObject().value(QStringLiteral("Parameters")).toObject();
    widths[values.value(QStringLiteral("CardIP")).toString()] =
        values.value(QStringLiteral("PixelWidth")).toInt();
  }
  return widths;
}

Verdicts WriteWithTheClient(int cards, int parallel) {
  QStringList arguments{QStringLiteral("--local"), kTool, QStringLiteral("set"),
                        QStringLiteral("--json"), QStringLiteral("PixelWidth=%1").arg(kWidth)};
  if (parallel >= 0) arguments << QStringLiteral("--parallel") << QString::number(parallel);
  for (int card = 0; card < cards; ++card) arguments << QStringLiteral("--ip") << CardIp(card);
  QProcess client;
  QElapsedTimer clock;
  clock.start();
  client.start(QStringLiteral(LEDCARD_CTL_PATH), arguments);
  client.waitForFinished(-1);
  Verdicts verdicts;
  verdicts.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  const QJsonArray outcomes = QJsonDocument::fromJson(client.readAllStandardOutput()).array();
  for (const QJsonValue& outcome : outcomes) {
    const QJsonObject card = outcome.toObject();
    verdicts.confirmed[card.value(QStringLiteral("card")).toString()] =
        card.value(QStringLiteral("status")).toString() == QLatin1String("confirmed");
  }
  return verdicts;
}

Verdicts WriteWithTheWindow(int cards) {
  QTemporaryDir folder;
  const QString settingsPath = folder.filePath(QStringLiteral("SysCfg.ini"));
  std::ofstream(settingsPath.toStdString()) << "[LgType]\nLgType=2\n";
  ledcard::ui::MainWindowEnvironment environment;
  environment.loadSettings = [settingsPath](const QString& currentLocalIp) {
    return ledcard::app::LoadWindowSettings(settingsPath, currentLocalIp);
  };
  environment.lookupLocalAddress = [] { return kTool; };
  environment.localeAbbreviation = [] { return std::string("ENU"); };
  environment.scaleFactor = [] { return 1.0; };
  ledcard::ui::NetworkEnvironment network;
  network.enumerateAdapters = [] { return ledcard::net::AdapterEnumeration{}; };
  network.lookupLocalAddress = [] { return kTool; };
  network.rebindPauseMs = 0;
  ledcard::ui::SetMessageHandler([](QWidget*, const QString&) {});
  ledcard::ui::SetQuestionHandler([](QWidget*, const QString&) { return true; });
  ledcard::app::ProgramWindows windows(std::move(environment), std::move(network));
  ledcard::ui::TForm1& form = windows.mainWindow();
  form.show();
  const auto waitUntil = [](const auto& done, int ms) {
    for (QDeadlineTimer deadline(ms); !done() && !deadline.hasExpired();) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return done();
  };
  Verdicts verdicts;
  if (!waitUntil([&] { return windows.endpoint().isOpen(); }, 5000)) return verdicts;
  // The fleet's rows as a search lists them; the first card read into the panel, its width
  // edited: the settings written to every card.
  ledcard::ui::DeviceListModel* model = form.devices().model;
  for (int card = 0; card < cards; ++card) {
    model->appendRow({std::to_string(card + 1), "LED-SIM", "", CardIp(card).toStdString()});
  }
  QTableView* list = form.devices().lvModList;
  list->selectRow(0);
  Q_EMIT list->doubleClicked(list->currentIndex());
  if (!waitUntil([&] { return !form.panel().edtPLen->text().isEmpty(); }, 5000)) return verdicts;
  form.panel().edtPLen->setText(QString::number(kWidth));
  list->selectionModel()->select(QItemSelection(model->index(0, 0), model->index(cards - 1, 0)),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QElapsedTimer clock;
  clock.start();
  form.devices().btSend->click();
  const ledcard::link::FleetWrite& fleet = windows.conversation().fleet();
  waitUntil([&] { return !fleet.running(); }, 600000);
  verdicts.seconds = static_cast<double>(clock.elapsed()) / 1000.0;
  for (const ledcard::link::FleetCardState& card : fleet.cards()) {
    verdicts.confirmed[card.card.ip] = card.ending == ledcard::link::CardEnding::Confirmed;
  }
  ledcard::ui::SetQuestionHandler(nullptr);
  ledcard::ui::SetMessageHandler(nullptr);
  return verdicts;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  int cards = 10;
  int parallel = -1;  // the conversation's own bound
  bool window = false;
  QStringList emulatorOptions;
  const QStringList arguments = QCoreApplication::arguments();
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    if (arguments[i] == QLatin1String("--")) {
      emulatorOptions = arguments.mid(i + 1);
      break;
    }
    if (arguments[i] == QLatin1String("--window")) window = true;
    if (i + 1 < arguments.size() && arguments[i] == QLatin1String("--cards"))
      cards = arguments[++i].toInt();
    if (i + 1 < arguments.size() && arguments[i] == QLatin1String("--parallel")) {
      parallel = arguments[++i].toInt();
    }
  }
  if (cards < 1 || cards > 60000) {
    std::fprintf(stderr, "fleet_write: --cards from 1 to 60000\n");
    return 2;
  }

  QTemporaryDir folder;
  const QString stateFile = folder.filePath(QStringLiteral("fleet.json"));
  ledcard::testsupport::EmulatorProcess sim;
  sim.ForwardErrorOutput();
  if (!sim.Start(QStringList{QStringLiteral("--bind"), QStringLiteral("0.0.0.0"),
                             QStringLiteral("--first-ip"), CardIp(0), QStringLiteral("--cards"),
                             QString::number(cards), QStringLiteral("--firmware"),
                             QStringLiteral("53"), QStringLiteral("--state"), stateFile} +
                     emulatorOptions,
                 kStartTimeoutMs)) {
    std::fprintf(stderr, "fleet_write: the emulator did not start:\n%s\n",
                 qPrintable(sim.Output()));
    return 2;
  }
  const Verdicts verdicts =
      window ? WriteWithTheWindow(cards) : WriteWithTheClient(cards, parallel);
  sim.Stop();  // it saves what the cards hold
  const std::map<QString, int> held = HeldWidths(stateFile);

  int confirmed = 0, notConfirmed = 0, falseConfirms = 0, falseFailures = 0;
  for (int card = 0; card < cards; ++card) {
    const auto verdict = verdicts.confirmed.find(CardIp(card));
    const auto width = held.find(CardIp(card));
    const bool holds = width != held.end() && width->second == kWidth;
    if (verdict != verdicts.confirmed.end() && verdict->second) {
      ++confirmed;
      falseConfirms += holds ? 0 : 1;
    } else {
      ++notConfirmed;
      falseFailures += holds ? 1 : 0;
    }
  }
  std::printf(
      "%-6s cards=%-5d bound=%-7s faults=%-12s %7.2f s  confirmed=%d not-confirmed=%d "
      "false-confirms=%d false-failures=%d\n",
      window ? "window" : "ctl", cards,
      parallel < 0    ? "default"
      : parallel == 0 ? "none"
                      : qPrintable(QString::number(parallel)),
      emulatorOptions.isEmpty() ? "none" : qPrintable(emulatorOptions.join(QLatin1Char(' '))),
      verdicts.seconds, confirmed, notConfirmed, falseConfirms, falseFailures);
  return falseConfirms == 0 ? 0 : 1;
}
