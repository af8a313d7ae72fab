#pragma once
// Shared by the window tests: a main window over a temporary settings folder with made-up
// machine services, a catcher for operator messages, a recording network link, and byte
// fixtures for parameter replies written as hex, one frame per line.
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/hex.h"
#include "ui/card_link.h"
#include "ui/card_session.h"
#include "ui/main_window.h"
#include "ui/message_box.h"

namespace ledcard::ui::testing {

// Records every message the windows would show.
class MessageCatcher {
 public:
  MessageCatcher() {
    previous_ = SetMessageHandler(
        [this](QWidget*, const QString& text) { messages.push_back(text); });
  }
  ~MessageCatcher() { SetMessageHandler(previous_); }
  MessageCatcher(const MessageCatcher&) = delete;
  MessageCatcher& operator=(const MessageCatcher&) = delete;

  std::vector<QString> messages;

 private:
  MessageHandler previous_;
};

// Records what the window hands to the network side, in order.
class RecordingLink : public CardLink {
 public:
  void ChooseLocalAddressAndBind() override { calls.push_back("ChooseLocalAddressAndBind"); }
  void RunSearch() override { calls.push_back("RunSearch"); }
  void QueryParameters() override { calls.push_back("QueryParameters"); }
  void SubmitWrite(const protocol::ParameterSet& values) override {
    calls.push_back("SubmitWrite");
    written.push_back(values);
  }
  void ChooseAdapter() override { calls.push_back("ChooseAdapter"); }
  void DiscoveryDatagramReceived(const QByteArray& datagram) override {
    calls.push_back("DiscoveryDatagramReceived");
    discovery.push_back(datagram);
  }
  void ParameterReplyShown(const protocol::ParameterReply& reply) override {
    calls.push_back("ParameterReplyShown");
    replies.push_back(reply);
  }
  void SearchRoundTimer() override { calls.push_back("SearchRoundTimer"); }
  void WriteWaitTimer() override { calls.push_back("WriteWaitTimer"); }
  void ConfirmTimer() override { calls.push_back("ConfirmTimer"); }

  std::vector<std::string> calls;
  std::vector<protocol::ParameterSet> written;
  std::vector<QByteArray> discovery;
  std::vector<protocol::ParameterReply> replies;
};

// The machine as a test wants it: one adapter (so the host-name lookup decides), the given
// address as the host's own, no pauses.
inline CardSessionEnvironment FixedNetwork(const QString& localAddress) {
  CardSessionEnvironment environment;
  environment.enumerateAdapters = [] {
    net::AdapterEnumeration adapters;
    adapters.Records.push_back({1, "eth0", "240.0.2.10", "02-00-00-00-00-01"});
    return adapters;
  };
  environment.lookupLocalAddress = [localAddress] { return localAddress; };
  environment.wait = [](int) {};
  return environment;
}

// A main window whose settings file lives in a temporary folder.
class FormHarness {
 public:
  FormHarness() : settingsPath_(dir_.filePath(QStringLiteral("SysCfg.ini"))) {}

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
    environment.settingsPath = settingsPath_;
    environment.settingsWriter = writer;
    const QString address = hostAddress;
    environment.lookupLocalAddress = [address] { return address; };
    const std::string abbreviation = locale;
    environment.localeAbbreviation = [abbreviation] { return abbreviation; };
    const double factor = scale;
    environment.scaleFactor = [factor] { return factor; };
    return environment;
  }

  // Created, not shown: the settings are not read yet.
  TForm1& Create() {
    form_ = std::make_unique<TForm1>(Environment());
    form_->setCardLink(&link);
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

  std::string locale = "ENU";
  double scale = 1.0;
  QString hostAddress = QStringLiteral("192.168.7.20");
  app::ProfileFile::Writer writer;
  RecordingLink link;

 private:
  QTemporaryDir dir_;
  QString settingsPath_;
  std::unique_ptr<TForm1> form_;
};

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
  return Hex("A1 04 06 00 1A 2B 3C 4D 5E FF") +
         Hex("A1 05 04 C0 A8 01 64 FF") +
         Hex("A1 06 04 FF FF FF 00 FF") +
         Hex("A1 07 04 C0 A8 01 01 FF") +
         Hex("A1 17 04 0A 00 00 05 FF") +
         Hex("A1 18 02 1F 90 FF") +
         Hex("A1 20 01 36 FF") +
         Hex("A1 21 11 | 10 02 01 40 00 A0 02 03 05 11 05 33 44 22 33 21 1F | FF") +
         Hex("A1 22 08 0A 1B 2C 3D 4E 5F 60 71 FF") +
         DomainFrame("led.example.com") +
         Hex("A1 19 01") + Hex(config) + Hex("FF") +
         Hex("A1 1A 08 08 08 04 04 01 02 03 04 FF");
}

// Pads a short datagram with bytes that hold no frame, so that it reaches the parameter
// decoder (171 bytes or more).
inline QByteArray AsParameterDatagram(QByteArray frames) {
  while (frames.size() < TForm1::kParameterReplyMinLength) frames.append('\0');
  return frames;
}

}  // namespace ledcard::ui::testing
