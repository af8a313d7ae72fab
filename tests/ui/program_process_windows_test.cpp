// The configuration tool as the operator starts it on Windows: a real ledcard-config.exe in a
// folder of its own, with real windows. It shows its main window, refuses a second copy with
// a message, and leaves SysCfg.ini beside the .exe when its window is closed.
#include <windows.h>

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace ledcard::app {
namespace {

constexpr int kWindowWaitMs = 30000;
// The English title, followed by the version.
const std::wstring kEnglishTitle = L"Display control card parameter configuration V3.70";
// The second copy's message, shown before any window exists, carries the program's name; the
// window's own message boxes carry its caption and stand over it (they have an owner).
const std::wstring kMessageTitle = L"ledcard";

struct TopWindow {
  HWND handle = nullptr;
  std::wstring title;
  bool owned = false;  // a dialog standing over another window of the program
};

std::vector<TopWindow> VisibleWindowsOf(qint64 processId) {
  struct Search {
    DWORD processId;
    std::vector<TopWindow> found;
  } search{static_cast<DWORD>(processId), {}};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* search = reinterpret_cast<Search*>(parameter);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner != search->processId || !IsWindowVisible(window)) return TRUE;
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        search->found.push_back({window, title, GetWindow(window, GW_OWNER) != nullptr});
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

std::optional<TopWindow> WaitForWindow(const QProcess& process, const std::wstring& title) {
  std::optional<TopWindow> found;
  [[maybe_unused]] const bool came = QTest::qWaitFor(
      [&] {
        for (const TopWindow& window : VisibleWindowsOf(process.processId())) {
          if (window.title == title) found = window;
        }
        return found.has_value() || process.state() == QProcess::NotRunning;
      },
      kWindowWaitMs);
  return found;
}

// The main window, once it is shown and its start-up is over. A host without adapters (this
// test's network has only loopback) is told so by a message once the window has first painted;
// the operator's OK is played by closing it.
std::optional<TopWindow> WaitForMainWindow(const QProcess& process) {
  std::optional<TopWindow> found;
  std::vector<HWND> closed;
  [[maybe_unused]] const bool came = QTest::qWaitFor(
      [&] {
        for (const TopWindow& window : VisibleWindowsOf(process.processId())) {
          if (window.title == kEnglishTitle && !window.owned) found = window;
          if ((window.title == kMessageTitle || window.owned) &&
              std::find(closed.begin(), closed.end(), window.handle) == closed.end()) {
            PostMessageW(window.handle, WM_CLOSE, 0, 0);
            closed.push_back(window.handle);
          }
        }
        return (found.has_value() && !closed.empty()) || process.state() == QProcess::NotRunning;
      },
      kWindowWaitMs);
  return found;
}

std::string Narrow(const std::wstring& text) { return QString::fromStdWString(text).toStdString(); }

// The copy under test: the program of this build in a folder of the test's, started with the
// platform's own windows (the tests themselves draw offscreen).
void StartCopy(QProcess& process, const QString& executable) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  process.setProcessEnvironment(environment);
  process.start(executable, {});
}

TEST(ProgramOnWindows, ShowsItsWindowRefusesASecondCopyAndSavesBesideTheExe) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString executable = folder.filePath(QStringLiteral("ledcard-config.exe"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(LEDCARD_CONFIG_PATH), executable));

  QProcess first;
  StartCopy(first, executable);
  ASSERT_TRUE(first.waitForStarted(kWindowWaitMs));
  const std::optional<TopWindow> window = WaitForMainWindow(first);
  ASSERT_TRUE(window.has_value()) << "no window titled \"" << Narrow(kEnglishTitle) << "\"";

  QProcess second;
  StartCopy(second, executable);
  ASSERT_TRUE(second.waitForStarted(kWindowWaitMs));
  const std::optional<TopWindow> refusal = WaitForWindow(second, kMessageTitle);
  ASSERT_TRUE(refusal.has_value()) << "the second copy shows no message";
  for (const TopWindow& other : VisibleWindowsOf(second.processId())) {
    EXPECT_FALSE(other.title == kEnglishTitle && !other.owned)
        << "the second copy shows a main window";
  }
  PostMessageW(refusal->handle, WM_CLOSE, 0, 0);
  ASSERT_TRUE(second.waitForFinished(kWindowWaitMs));
  EXPECT_EQ(second.exitCode(), 0);
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("SysCfg.ini"))))
      << "the refused copy wrote settings";
  EXPECT_EQ(first.state(), QProcess::Running) << "the first copy ended";

  // Closing the main window ends the program, which writes its settings at the end.
  PostMessageW(window->handle, WM_CLOSE, 0, 0);
  ASSERT_TRUE(first.waitForFinished(kWindowWaitMs));
  EXPECT_EQ(first.exitCode(), 0);
  QFile settings(folder.filePath(QStringLiteral("SysCfg.ini")));
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "no SysCfg.ini beside the .exe";
  const QByteArray text = settings.readAll();
  for (const char* line : {"[LgType]", "LgType=2", "[Params]", "CardColor=3", "SearchTimes=60",
                           "[IsShowMulNetCard]", "IsShowMulNetCard=1", "[ServerIP]"}) {
    EXPECT_TRUE(text.contains(line)) << line << " missing from:\n" << text.toStdString();
  }
}

}  // namespace
}  // namespace ledcard::app
