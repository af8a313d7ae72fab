// The main window's life: its start values, the start-up sequence run by its first showing,
// and the settings written back at its destruction.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cerrno>

#include <QSignalSpy>
#include <QTest>

#include "app/core/settings_errors.h"
#include "net/udp_endpoint.h"
#include "ui/adapter_choice_dialog.h"
#include "ui/caption_panel.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Turns file bytes into lines that can be compared whatever the line endings: CRLF becomes LF
// before the split, and the one empty entry left after a final newline is dropped. Empty input
// gives an empty list. A missing final newline goes unnoticed here, so tests that need exact bytes
// compare SettingsBytes directly.
QStringList Lines(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = text.split(u'\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

// Create builds the window without showing it, so these are the values before any settings are
// read. LocalIP already holds an address here although settingsLoaded is still false, and no
// datagram has been sent.
TEST(FormCreate, TheStateStartsAtItsStartValuesAndNothingRuns) {
  FormHarness harness;
  TForm1& form = harness.Create();
  const link::ConversationState& s = form.conversation().state();
  EXPECT_EQ(form.state().AppVersionText, QStringLiteral("V3.70"));
  EXPECT_EQ(s.SearchRound, 1);
  EXPECT_FALSE(s.WriteAcknowledged);
  EXPECT_FALSE(s.UseMacAddressing);
  EXPECT_EQ(s.SelectedDeviceMAC, (MacBytes{0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(s.SelectedDeviceIP, QStringLiteral("0.0.0.0"));
  EXPECT_TRUE(s.TargetIP.isEmpty());
  EXPECT_EQ(form.state().LocalIP, QStringLiteral("192.168.7.20"));
  EXPECT_EQ(s.ConfirmQueryCount, 0);
  EXPECT_TRUE(form.conversation().DeviceList().rows().empty());
  EXPECT_TRUE(form.ScanModeList().empty());
  EXPECT_FALSE(form.settingsLoaded());

  // The intervals must be in place before anything starts the timers, because the conversation's
  // steps rely on them: tDelay's 5000 ms is the wait between a write and its first confirming
  // read.
  const struct {
    const char* name;
    int interval;
  } timers[] = {{"tSendSpan", 1200}, {"tDelay", 5000}, {"tMody", 2000}};
  for (const auto& t : timers) {
    QTimer* timer = Control<QTimer>(form.conversation(), t.name);
    // ASSERT leaves the test on a missing timer, since the next lines dereference the pointer.
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), t.interval) << t.name;
    EXPECT_FALSE(timer->isActive()) << t.name;
  }
  EXPECT_TRUE(harness.cards.sent().empty());
}

// With no file, the language comes from the locale (CHS gives LgType 0) and the other values from
// the built-in defaults. CardColor 3 also decides how many entries the colour list offers, which
// is why the count is checked beside it.
TEST(FormShow, WithoutASettingsFileTheDefaultsHold) {
  FormHarness harness;
  harness.locale = "CHS";
  TForm1& form = harness.Start();
  EXPECT_TRUE(form.settingsLoaded());
  EXPECT_EQ(form.languages().LgType(), 0);
  EXPECT_EQ(form.settings().CardColor, 3);
  EXPECT_EQ(form.panel().cmdPClor->count(), 3);
  EXPECT_EQ(form.settings().SearchTimes, 60);
  EXPECT_TRUE(form.settings().IsShowMulNetCard);
  EXPECT_EQ(form.state().LocalIP, QStringLiteral("192.168.7.20"));
  // DHCP 0: the configuration-mode group is hidden, disabled, without a choice.
  EXPECT_TRUE(form.panel().rGCfg->isHidden());
  EXPECT_FALSE(form.panel().rGCfg->isEnabled());
  EXPECT_EQ(form.panel().rGCfg->itemIndex(), -1);
  // Without the configuration group the designed height is 630 plus the status line. With the
  // group it is 722 - 50 = 672 plus the status line, as the DHCP=1 test expects; the width stays
  // 793.
  EXPECT_EQ(form.size(), QSize(793, 630 + TForm1::kStatusLineHeight));
  EXPECT_TRUE(form.panel().pnDnsMode->isHidden());
  // rGCfgClick with no choice ticks the DNS box.
  EXPECT_TRUE(form.panel().cbDNSAddr->isChecked());
  EXPECT_EQ(form.panel().cbDNSAddr->text(), Utf8("DNS手工配置"));
  EXPECT_FALSE(harness.SettingsExist()) << "nothing is written before the end";
}

// A non-zero DHCP both reveals the group and selects entry 0, whereas DHCP 0 leaves the index at
// -1. The file holds one key, so the others fall back to their defaults.
TEST(FormShow, ANonZeroDhcpSettingShowsTheGroupWithItsFirstEntry) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  EXPECT_FALSE(form.panel().rGCfg->isHidden());
  EXPECT_TRUE(form.panel().rGCfg->isEnabled());
  EXPECT_EQ(form.panel().rGCfg->itemIndex(), 0);
  EXPECT_EQ(form.size(), QSize(793, 722 - 50 + TForm1::kStatusLineHeight));
}

// The adjustments are made in designed pixels and the total is then scaled and rounded. With
// DHCP=0 at 1.25, 630 + 32 = 662 gives 827.5, hence 828, and the width 793 gives 991.25, hence
// 991.
TEST(FormShow, TheWindowIsMultipliedByTheScaleAfterItsAdjustments) {
  struct Case {
    const char* settings;
    double scale;
    QSize size;
    int dnsStep;
  } const cases[] = {
      // 722 - 50 + 32 and 630 + 32 designed pixels, the status line included.
      {"[Params]\nDHCP=1\n", 1.25, QSize(991, 880), 63},
      {"[Params]\nDHCP=0\n", 1.25, QSize(991, 828), 63},
      {"[Params]\nDHCP=0\n", 1.5, QSize(1190, 993), 75},
  };
  for (const Case& c : cases) {
    FormHarness harness;
    harness.scale = c.scale;
    harness.WriteSettings(c.settings);
    TForm1& form = harness.Start();
    EXPECT_EQ(form.size(), c.size) << c.scale;
    EXPECT_EQ(form.panel().Panel1->width(), static_cast<int>(std::lround(303 * c.scale)));
    // Giving the server by domain makes room for the DNS row, 50 designed pixels. That step is
    // rounded by itself and added to the height already rounded: at 1.25 it is 62.5, so 63, and
    // 828 + 63 = 891, where scaling 712 in one go would give 890.
    form.panel().rBtnServerDomain->setChecked(true);
    EXPECT_EQ(form.height(), c.size.height() + c.dnsStep) << c.scale;
  }
}

TEST(FormShow, TheNetworkStepsComeLastWithTheLanguageApplied) {
  FormHarness harness;
  // Short, so that the test sees the fallback's turn come and go.
  harness.addressChoiceFallbackMs = 20;
  TForm1& form = harness.Create();
  int choices = 0;
  QString titleSeen, dnsCaptionSeen;
  bool settingsSeen = false;
  NetworkEnvironment network = FixedNetwork(QStringLiteral("127.204.32.1"));
  network.enumerateAdapters = [&] {
    ++choices;
    titleSeen = form.windowTitle();
    dnsCaptionSeen = form.panel().cbDNSAddr->text();
    settingsSeen = form.settingsLoaded();
    return net::AdapterEnumeration{};
  };
  net::UdpEndpoint endpoint;
  TfrmMulNetCardChoice dialog(&form);
  LocalAddressChoice choice(form, dialog, endpoint, network);
  form.setLocalAddressChoice(&choice);
  form.show();
  // The window shows first; the address is chosen after it has been painted.
  EXPECT_EQ(choices, 0);
  ASSERT_TRUE(QTest::qWaitFor([&] { return choice.startupDone(); }, 5000));
  form.hide();
  form.show();  // the sequence runs once
  // A timer started now with the fallback's interval fires after a fallback this showing
  // would have started, and after the paint it brings.
  QTimer fallbackTurn;
  fallbackTurn.setSingleShot(true);
  QSignalSpy turnCame(&fallbackTurn, &QTimer::timeout);
  fallbackTurn.start(harness.addressChoiceFallbackMs);
  ASSERT_TRUE(turnCame.wait(5000));
  EXPECT_EQ(choices, 1);
  EXPECT_EQ(titleSeen, QStringLiteral("Display control card parameter configuration V3.70"));
  EXPECT_EQ(dnsCaptionSeen, QStringLiteral("DNS Handle Set"));
  EXPECT_TRUE(settingsSeen);
  form.setLocalAddressChoice(nullptr);
}

TEST(FormShow, TheWindowTakesItsIconOnceItHasBeenPainted) {
  FormHarness harness;
  TForm1& form = harness.Create();
  EXPECT_TRUE(form.windowIcon().isNull()) << "the picture is not read for building the window";
  form.show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !form.windowIcon().isNull(); }, 5000));
  EXPECT_TRUE(form.windowIcon().availableSizes().contains(QSize(64, 64)));
}

// The tool's lines, the window's own section (last, and there) taken away.
QStringList ToolLines(const QByteArray& bytes) {
  QStringList lines = Lines(bytes);
  const qsizetype window = lines.indexOf(QStringLiteral("[LedcardWindow]"));
  EXPECT_GE(window, 0) << "the window's placement is kept";
  if (window >= 0) lines = lines.mid(0, window);
  return lines;
}

TEST(FormDestroy, AFirstRunLeavesAFileWithTheSevenKeysThenTheWindowsPlacement) {
  FormHarness harness;
  harness.locale = "CHS";
  harness.Start();
  harness.Destroy();
  EXPECT_EQ(ToolLines(harness.SettingsBytes()),
            (QStringList{QStringLiteral("[LgType]"), QStringLiteral("LgType=0"),
                         QStringLiteral("[Params]"), QStringLiteral("DeviceType="),
                         QStringLiteral("CardColor=3"), QStringLiteral("DHCP=0"),
                         QStringLiteral("SearchTimes=60"), QStringLiteral("[IsShowMulNetCard]"),
                         QStringLiteral("IsShowMulNetCard=1"), QStringLiteral("[ServerIP]"),
                         QStringLiteral("ServerIP=192.168.7.20")}));
}

TEST(FormDestroy, TheSettingsMakeTheRoundTrip) {
  FormHarness harness;
  harness.locale = "CHS";
  harness.WriteSettings(
      "; kept as it is\r\n[Params]\r\nDeviceType=TF-A6 big\r\nCardColor=2\r\nDHCP=5\r\n"
      "SearchTimes=0x1E\r\n[LgType]\r\nLgType=1\r\n[IsShowMulNetCard]\r\nIsShowMulNetCard=2\r\n"
      "[ServerIP]\r\nServerIP=10.1.2.3\r\n[Other]\r\nKey=value\r\n");
  TForm1& form = harness.Start();
  EXPECT_EQ(form.settings().DeviceType, "TF-A6 big");
  EXPECT_EQ(form.settings().SearchTimes, 30);
  EXPECT_EQ(form.settings().DHCP, 5);
  EXPECT_TRUE(form.settings().IsShowMulNetCard);
  EXPECT_EQ(form.state().LocalIP, QStringLiteral("10.1.2.3"));
  EXPECT_EQ(form.languages().LgType(), 0) << "a stored Chinese choice follows the locale";
  EXPECT_EQ(form.panel().cmdPClor->count(), 2);
  form.state().LocalIP = QStringLiteral("10.1.2.9");  // as the adapter dialog would set it
  harness.Destroy();
  EXPECT_EQ(ToolLines(harness.SettingsBytes()),
            (QStringList{QStringLiteral("; kept as it is"), QStringLiteral("[Params]"),
                         QStringLiteral("DeviceType=TF-A6 big"), QStringLiteral("CardColor=2"),
                         QStringLiteral("DHCP=5"), QStringLiteral("SearchTimes=30"),
                         QStringLiteral("[LgType]"), QStringLiteral("LgType=0"),
                         QStringLiteral("[IsShowMulNetCard]"), QStringLiteral("IsShowMulNetCard=1"),
                         QStringLiteral("[ServerIP]"), QStringLiteral("ServerIP=10.1.2.9"),
                         QStringLiteral("[Other]"), QStringLiteral("Key=value")}));
}

TEST(FormDestroy, TheLanguageChosenDuringTheRunIsWritten) {
  FormHarness harness;
  harness.locale = "CHS";
  TForm1& form = harness.Start();
  // The menu changes the language in force; the destruction is what puts it in the file, here as
  // LgType 2 in place of the 0 that CHS gave at the start.
  form.menus().menu_sub_english->trigger();
  harness.Destroy();
  EXPECT_TRUE(Lines(harness.SettingsBytes()).contains(QStringLiteral("LgType=2")));
}

// Settings are loaded by the first showing. Writing from a window that was not shown would replace
// the user's values with defaults, so the file must stay byte for byte the same, without even the
// missing keys added.
TEST(FormDestroy, AWindowNeverShownWritesNothing) {
  FormHarness harness;
  harness.WriteSettings("[LgType]\nLgType=1\n");
  harness.Create();
  harness.Destroy();
  EXPECT_EQ(harness.SettingsBytes(), QByteArray("[LgType]\nLgType=1\n"));
}

TEST(FormDestroy, AFailedWriteIsShownOnceNamingTheFile) {
  FormHarness harness;
  MessageCatcher messages;
  int writes = 0;
  harness.writer = [&writes](const std::filesystem::path& path, std::string_view) {
    ++writes;
    return Status(app::SettingsUnwritableError(path, ENOSPC));
  };
  harness.Start();
  harness.Destroy();
  EXPECT_EQ(writes, 1) << "the keys after the failing one are not written";
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].contains(harness.settingsPath()))
      << messages.messages[0].toStdString();
}

TEST(FormDestroy, TheFailedWriteIsToldInTheLanguageInForceWithTheSystemsReason) {
  struct Case {
    const char* locale;
    const char* opening;  // UTF-8, followed by the file's path
  } const cases[] = {
      {"ENU", "The settings file "},
      {"CHS", "无法写入设置文件 "},
      {"CHT", "無法寫入設定文件 "},
  };
  for (const Case& c : cases) {
    FormHarness harness;
    harness.locale = c.locale;
    MessageCatcher messages;
    harness.writer = [](const std::filesystem::path& path, std::string_view) {
      return Status(app::SettingsUnwritableError(path, ENOSPC));
    };
    harness.Start();
    harness.Destroy();
    ASSERT_EQ(messages.messages.size(), 1u) << c.locale;
    const QString& message = messages.messages[0];
    EXPECT_TRUE(message.startsWith(Utf8(c.opening) + harness.settingsPath()))
        << c.locale << ": " << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("free some space on its disk")))
        << c.locale << ": " << message.toStdString();
  }
}

TEST(FormDestroy, AReadOnlySettingsFileGivesOneMessageAndStaysAsItWas) {
  FormHarness harness;
  MessageCatcher messages;
  harness.WriteSettings("[LgType]\nLgType=2\n");
  // setPermissions replaces the whole permission set, so leaving out the write flags removes them
  // for the owner as well. Reading still works, and the stored language 2 is therefore expected
  // below.
  ASSERT_TRUE(QFile::setPermissions(harness.settingsPath(), QFile::ReadOwner | QFile::ReadGroup));
  TForm1& form = harness.Start();
  EXPECT_EQ(form.languages().LgType(), 2);
  harness.Destroy();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].contains(harness.settingsPath()));
  // Saving would normally add the other keys; the unchanged bytes show that the failed save
  // neither truncated the file nor left part of the new content in it.
  EXPECT_EQ(harness.SettingsBytes(), QByteArray("[LgType]\nLgType=2\n"));
}

// A folder where the settings file belongs: the window starts on the defaults, and the end
// names the file once and leaves the folder as it was.
TEST(FormDestroy, ASettingsPathThatIsAFolderStartsOnTheDefaultsAndIsReportedOnce) {
  FormHarness harness;
  MessageCatcher messages;
  // A directory at this path makes both the read at the start and the write at the end fail,
  // without depending on permission bits.
  ASSERT_TRUE(QDir().mkdir(harness.settingsPath()));
  harness.locale = "CHS";
  TForm1& form = harness.Start();
  EXPECT_EQ(form.languages().LgType(), 0);
  EXPECT_EQ(form.settings().SearchTimes, 60);
  EXPECT_EQ(form.settings().CardColor, 3);
  EXPECT_TRUE(messages.messages.empty()) << "loading reports nothing";
  harness.Destroy();
  ASSERT_EQ(messages.messages.size(), 1u);
  EXPECT_TRUE(messages.messages[0].contains(harness.settingsPath()))
      << messages.messages[0].toStdString();
  EXPECT_TRUE(QFileInfo(harness.settingsPath()).isDir());
  // The folder must also be empty, so that no temporary or settings file has been left inside it.
  EXPECT_TRUE(QDir(harness.settingsPath()).isEmpty());
}

}  // namespace
}  // namespace ledcard::ui::testing
