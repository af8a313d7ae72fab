// ledcardctl in a Windows console, as cmd.exe and PowerShell give it one: a Chinese card model
// or argument reads as itself whatever the console's code page (437 on an English Windows, 936
// on a Chinese one), on standard output and standard error alike.
#include <windows.h>

#include <gtest/gtest.h>
#include <QStringList>

#include <string>

#include "ctl/ctl_harness.h"

namespace ledcard::ctl::testing {
namespace {

// A console of the test's own for the time of one case; the test's own output stays where
// ctest reads it.
class OwnConsole {
 public:
  explicit OwnConsole(UINT codePage) {
    FreeConsole();
    allocated_ = AllocConsole() != 0;
    if (!allocated_) return;
    SetConsoleOutputCP(codePage);
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    screen_ =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherited, OPEN_EXISTING, 0, nullptr);
  }
  ~OwnConsole() {
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
    if (allocated_) FreeConsole();
  }
  OwnConsole(const OwnConsole&) = delete;
  OwnConsole& operator=(const OwnConsole&) = delete;

  bool ready() const { return allocated_ && screen_ != INVALID_HANDLE_VALUE; }

  // Runs the program with this console as its standard output and error; its exit code.
  DWORD Run(const QString& program, const QStringList& arguments) {
    std::wstring commandLine = L"\"" + program.toStdWString() + L"\"";
    for (const QString& argument : arguments) {
      commandLine += L" \"" + argument.toStdWString() + L"\"";
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nullptr;
    startup.hStdOutput = screen_;
    startup.hStdError = screen_;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
      return static_cast<DWORD>(-1);
    }
    WaitForSingleObject(process.hProcess, 60000);
    DWORD code = static_cast<DWORD>(-1);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
  }

  // What the screen shows, row by row, without the blanks at the end of each row.
  std::wstring Text() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(screen_, &info)) return {};
    std::wstring text;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
      DWORD read = 0;
      ReadConsoleOutputCharacterW(screen_, row.data(), static_cast<DWORD>(row.size()), COORD{0, y},
                                  &read);
      const std::size_t end = row.find_last_not_of(L' ', read == 0 ? 0 : read - 1);
      text += row.substr(0, end == std::wstring::npos ? 0 : end + 1) + L'\n';
    }
    return text;
  }

 private:
  bool allocated_ = false;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

std::string Utf8Text(const std::wstring& text) {
  return QString::fromStdWString(text).toStdString();
}

class CtlInAConsole : public ::testing::TestWithParam<UINT> {};

TEST_P(CtlInAConsole, ChineseTextReadsAsItself) {
  OwnConsole console(GetParam());
  ASSERT_TRUE(console.ready()) << "no console could be made";

  // Standard error: the argument, repeated in the refusal.
  EXPECT_EQ(console.Run(QStringLiteral(LEDCARD_CTL_PATH),
                        {QStringLiteral("get"), QStringLiteral("--ip"), Utf8("控制卡-甲")}),
            2u);
  // Standard output: a card's model, as the search lists it.
  const Block block(130);
  const auto sim = StartSim(block, {QStringLiteral("--model"), Utf8("显示屏-乙")});
  ASSERT_TRUE(sim->listening()) << sim->Output().toStdString();
  EXPECT_EQ(console.Run(QStringLiteral(LEDCARD_CTL_PATH), block.clientOptions() + ShortSearch()),
            0u);

  const std::wstring screen = console.Text();
  EXPECT_NE(screen.find(L"\"控制卡-甲\" is not an IPv4 address"), std::wstring::npos)
      << Utf8Text(screen);
  EXPECT_NE(screen.find(L"显示屏-乙"), std::wstring::npos) << Utf8Text(screen);
}

INSTANTIATE_TEST_SUITE_P(CodePages, CtlInAConsole, ::testing::Values(437u, 936u),
                         [](const ::testing::TestParamInfo<UINT>& info) {
                           return "CodePage" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace ledcard::ctl::testing
