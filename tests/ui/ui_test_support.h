#pragma once
// Shared by the window tests: a main window over a temporary settings folder with made-up
// machine services, a catcher for operator messages, a recording network link, and byte
// fixtures for parameter replies written as hex, one frame per line.
#include <gtest/gtest.h>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QPushButton>
#include <QTableView>

#include "app/settings_store.h"
#include "common/qt_bytes.h"
#include "link/card_conversation.h"
#include "protocol/classify.h"
#include "protocol/frames.h"
#include "support/hex.h"
#include "support/in_process_cards.h"
#include "ui/local_address_choice.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/search_window.h"

// Failures show texts as the operator reads them, not as UTF-16 units.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}

namespace ledcard::ui::testing {

// Records every message the windows would show.
class MessageCatcher {
 public:
  MessageCatcher() {
    previous_ =
        SetMessageHandler([this](QWidget*, const QString& text) { messages.push_back(text); });
  }
  ~MessageCatcher() { SetMessageHandler(previous_); }
  MessageCatcher(const MessageCatcher&) = delete;
  MessageCatcher& operator=(const MessageCatcher&) = delete;

  std::vector<QString> messages;

 private:
  MessageHandler previous_;
};

// The machine as a test wants it: one adapter (so the host-name lookup decides), the given
// address as the host's own, no pauses.
inline NetworkEnvironment FixedNetwork(const QString& localAddress) {
  NetworkEnvironment environment;
  environment.enumerateAdapters = [] {
    net::AdapterEnumeration adapters;
    adapters.Records.push_back({1, "eth0", "240.0.2.10", "02-00-00-00-00-01"});
    return adapters;
  };
  environment.lookupLocalAddress = [localAddress] { return localAddress; };
  environment.rebindPauseMs = 0;
  environment.loopbackRetryWaitMs = 0;
  return environment;
}

// The panel shows a parameter reply only as the answer to a read of the card being edited: a
// reply a test hands over answers such a read, sent first when none waits. With no card
// selected yet, the sender's card is opened first, as a double click on its row would.
inline void ReadBeforeTheReply(link::CardConversation& conversation, const QByteArray& datagram,
                               const Ipv4& sender) {
  if (protocol::Classify(ViewOf(datagram)) != protocol::DatagramKind::ParameterReply) return;
  if (conversation.readOfSelectionPending()) return;
  if (conversation.state().SelectedDeviceIP == QStringLiteral("0.0.0.0")) {
    conversation.SelectDevice(QString::fromStdString(DottedText(sender)), QString());
  }
  conversation.QueryParameters();
}

// A card's datagram reaching the window's conversation, from 192.168.1.100 unless told.
inline void Deliver(TForm1& form, const QByteArray& datagram,
                    const Ipv4& sender = {192, 168, 1, 100}) {
  ReadBeforeTheReply(form.conversation(), datagram, sender);
  form.conversation().UDPBSerUDPRead(net::ReceivedDatagram{ViewOf(datagram), sender, 8800});
}

// The list's click and double click, as the view reports them.
inline void ClickList(TForm1& form) {
  QTableView* list = form.devices().lvModList;
  Q_EMIT list->clicked(list->currentIndex());
}
// A double click is reported as doubleClicked, then as activated (the view's opening of a row,
// which Enter reports alone).
inline void DoubleClickList(TForm1& form) {
  QTableView* list = form.devices().lvModList;
  Q_EMIT list->doubleClicked(list->currentIndex());
  Q_EMIT list->activated(list->currentIndex());
}
inline void ClickSubmit(TForm1& form) { form.devices().btSend->click(); }

// A search begun from the menu, its timers in the test's hands: the test sends its rounds
// with tSendSpanTimer. The search window, or nullptr when none opened.
inline TForm3* BeginMenuSearch(TForm1& form) {
  form.menus().menu_sub_search_device->trigger();
  TForm3* window = form.state().OpenSearchWindow;
  if (window == nullptr) return nullptr;
  form.conversation().tSendSpan()->stop();
  if (auto* countdown = window->findChild<QTimer*>(QStringLiteral("tSTime"))) countdown->stop();
  return window;
}
// The stop button of a search window, and the end of the search that follows it.
inline void StopSearch(TForm3* window) {
  window->btStopClick();
  QCoreApplication::processEvents();
}
inline void ClickRefresh(TForm1& form) { form.devices().btRefresh->click(); }

// Answers every question with `answer` and keeps their texts.
class QuestionCatcher {
 public:
  explicit QuestionCatcher(bool answer) {
    previous_ = SetQuestionHandler([this, answer](QWidget*, const QString& text) {
      asked.push_back(text);
      return answer;
    });
  }
  ~QuestionCatcher() { SetQuestionHandler(previous_); }
  QuestionCatcher(const QuestionCatcher&) = delete;
  QuestionCatcher& operator=(const QuestionCatcher&) = delete;

  std::vector<QString> asked;

 private:
  QuestionHandler previous_;
};

// A main window whose settings file lives in a temporary folder.
class FormHarness {
 public:
  FormHarness() : settingsPath_(dir_.filePath(QStringLiteral("SysCfg.ini"))) {
    conversation.fleet().setClock(testsupport::StillClock);
  }

  void WriteSettings(std::string_view text) {
    QFile file(settingsPath_);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  QByteArray SettingsBytes() const {
    QFile file(settingsPath_);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
  }
  bool SettingsExist() const { return QFile::exists(settingsPath_); }
  const QString& settingsPath() const { return settingsPath_; }
  QString folder() const { return dir_.path(); }

  MainWindowEnvironment Environment() const {
    MainWindowEnvironment environment;
    const QString path = settingsPath_;
    const app::SettingsWriter settingsWriter = writer;
    environment.loadSettings = [path](const QString& currentLocalIp) {
      return app::LoadWindowSettings(path, currentLocalIp);
    };
    environment.saveSettings = [path, settingsWriter](const WindowSettings& settings) {
      return app::SaveWindowSettings(path, settings, app::SettingsFileAccess{{}, settingsWriter});
    };
    const QString address = hostAddress;
    environment.lookupLocalAddress = [address] { return address; };
    const std::string abbreviation = locale;
    environment.localeAbbreviation = [abbreviation] { return abbreviation; };
    const double factor = scale;
    environment.scaleFactor = [factor] { return factor; };
    environment.addressChoiceFallbackMs = addressChoiceFallbackMs;
    const QRect area = screenArea;
    environment.screenArea = [area] { return area; };
    return environment;
  }

  // Created, not shown: the settings are not read yet.
  TForm1& Create() {
    form_ = std::make_unique<TForm1>(Environment(), conversation);
    return *form_;
  }
  // Created and shown: the start-up sequence has run.
  TForm1& Start() {
    Create();
    form_->show();
    return *form_;
  }
  TForm1& form() { return *form_; }
  void Destroy() { form_.reset(); }

  // A card's datagram reaching the conversation.
  void Receive(const QByteArray& datagram, const Ipv4& sender = {192, 168, 1, 100}) {
    ReadBeforeTheReply(conversation, datagram, sender);
    conversation.UDPBSerUDPRead(net::ReceivedDatagram{ViewOf(datagram), sender, 8800});
  }
  // Discovery replies listed as a search lists them; the search then ends.
  void Discover(const std::vector<QByteArray>& replies) {
    conversation.BeginSearch(1);
    conversation.tSendSpan()->stop();
    for (const QByteArray& reply : replies) Receive(reply);
    conversation.EndSearch();
  }
  // What the window had the conversation send, by kind, in order.
  std::vector<protocol::CardRequestKind> SentRequests() const {
    std::vector<protocol::CardRequestKind> kinds;
    for (const auto& sent : cards.sent()) {
      kinds.push_back(protocol::ClassifyCardRequest(sent.datagram).kind);
    }
    return kinds;
  }
  int WritesSent() const {
    int writes = 0;
    for (protocol::CardRequestKind kind : SentRequests()) {
      writes += kind == protocol::CardRequestKind::Write ? 1 : 0;
    }
    return writes;
  }
  // The values of the last write sent.
  const std::optional<protocol::ParameterSet>& LastWritten() const {
    return conversation.confirmation().written();
  }

  std::string locale = "ENU";
  double scale = 1.0;
  // A screen with room for the window at every scale, unless a test gives a smaller one.
  QRect screenArea{0, 0, 3840, 2160};
  QString hostAddress = QStringLiteral("192.168.7.20");
  int addressChoiceFallbackMs = MainWindowEnvironment{}.addressChoiceFallbackMs;
  app::SettingsWriter writer;
  // No card answers unless a test adds one; tests hand the window the cards' datagrams.
  testsupport::InProcessCards cards{{}};
  link::CardConversation conversation{cards, testsupport::UnpacedTiming()};

 private:
  QTemporaryDir dir_;
  QString settingsPath_;
  std::unique_ptr<TForm1> form_;
};

// After a write was sent: the wait ends, and the three confirming reads tick through to the
// verdict, each answered by what the in-process cards then hold.
inline void ConfirmToTheVerdict(FormHarness& harness) {
  link::CardConversation& conversation = harness.conversation;
  conversation.tDelay()->stop();
  conversation.tDelayTimer();
  conversation.tMody()->stop();
  for (int tick = 0; tick < 3; ++tick) {
    harness.cards.Deliver();
    conversation.tModyTimer();
  }
}

// Two cards (10.77.0.2 and .3, firmware 53) searched and listed, both chosen and written at
// once: the write to several cards runs when this returns (its first card being read).
inline void StartWritingTwoCards(FormHarness& harness) {
  for (int card = 0; card < 2; ++card) {
    harness.cards.cards().push_back(testsupport::DefaultCard(
        {10, 77, 0, static_cast<std::uint8_t>(2 + card)},
        {0x02, 0x4C, 0x43, 0, 0, static_cast<std::uint8_t>(1 + card)}, 53));
  }
  TForm1& form = harness.form();
  TForm3* window = BeginMenuSearch(form);
  ASSERT_NE(window, nullptr);
  form.conversation().tSendSpanTimer();
  harness.cards.Deliver();
  StopSearch(window);
  harness.cards.Deliver();
  QTableView* list = form.devices().lvModList;
  list->selectionModel()->select(
      QItemSelection(list->model()->index(0, 0), list->model()->index(1, 0)),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QuestionHandler previous =
      SetQuestionHandler([](QWidget*, const QString&) { return true; });
  ClickSubmit(form);
  SetQuestionHandler(previous);
}

// Looks a control up by its design name, failing the test when it is missing.
template <class T>
T* Control(QObject& parent, const char* name) {
  T* control = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(control, nullptr) << "no control named " << name;
  return control;
}

inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A hex fixture ("A1 05 04 C0 A8 01 64 FF", one frame a line) as a datagram.
inline QByteArray Hex(std::string_view text) {
  const Bytes bytes = testsupport::Hex(text);
  return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
}

inline QByteArray DomainFrame(std::string_view domain) {
  QByteArray frame = Hex("A1 16 40");
  QByteArray field(64, '\0');
  for (std::size_t i = 0; i < domain.size() && i < 64; ++i) {
    field[static_cast<qsizetype>(i)] = domain[i];
  }
  return frame + field + Hex("FF");
}

// A complete reply of 171 bytes: MAC 00:1A:2B:3C:4D:5E, IP 192.168.1.100, mask
// 255.255.255.0, gateway 192.168.1.1, server 10.0.0.5:8080, domain "led.example.com",
// configuration `config`, DNS 8.8.4.4, version 54, display parameters (scan code 16, OE
// inverted, 320 x 160, dual colour, day 3, night 5, data bit 0x11, RS-485 5, network server,
// 115200, 100M, force left, 6M clock, content inverted, welcome text, rows reversed),
// internal code 0A 1B 2C 3D 4E 5F 60 71.
inline QByteArray CompleteReply(const char* config = "3F") {
  return Hex("A1 04 06 00 1A 2B 3C 4D 5E FF") + Hex("A1 05 04 C0 A8 01 64 FF") +
         Hex("A1 06 04 FF FF FF 00 FF") + Hex("A1 07 04 C0 A8 01 01 FF") +
         Hex("A1 17 04 0A 00 00 05 FF") + Hex("A1 18 02 1F 90 FF") + Hex("A1 20 01 36 FF") +
         Hex("A1 21 11 | 10 02 01 40 00 A0 02 03 05 11 05 33 44 22 33 21 1F | FF") +
         Hex("A1 22 08 0A 1B 2C 3D 4E 5F 60 71 FF") + DomainFrame("led.example.com") +
         Hex("A1 19 01") + Hex(config) + Hex("FF") + Hex("A1 1A 08 08 08 04 04 01 02 03 04 FF");
}

// Pads a short datagram with bytes that hold no frame, so that it reaches the parameter
// decoder (171 bytes or more).
inline QByteArray AsParameterDatagram(QByteArray frames) {
  while (frames.size() <= static_cast<qsizetype>(protocol::kDiscoveryReplyMaxLength)) {
    frames.append('\0');
  }
  return frames;
}

}  // namespace ledcard::ui::testing
