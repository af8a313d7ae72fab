// The three .exe files as Explorer and the installer see them: the window program is a GUI
// program (no console opens beside its window), each carries the icon, version information
// naming it and the manifest, no link time stands in their headers, and the window program
// still answers --version to whoever reads its output.
#include <windows.h>

#include <gtest/gtest.h>
#include <QFile>
#include <QProcess>

#include <cstring>
#include <string>
#include <vector>

namespace ledcard::app {
namespace {

struct ProgramCase {
  const char* name;
  const char* path;
  WORD subsystem;
};

const ProgramCase kPrograms[] = {
    {"ledcard-config", LEDCARD_CONFIG_PATH, IMAGE_SUBSYSTEM_WINDOWS_GUI},
    {"ledcardctl", LEDCARD_CTL_PATH, IMAGE_SUBSYSTEM_WINDOWS_CUI},
    {"ledcard-sim", LEDCARD_SIM_PATH, IMAGE_SUBSYSTEM_WINDOWS_CUI},
};

struct PeHeader {
  DWORD timeDateStamp = 1;
  WORD subsystem = 0;
};

PeHeader ReadPeHeader(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray bytes = file.read(4096);
  IMAGE_DOS_HEADER dos{};
  if (bytes.size() < static_cast<qsizetype>(sizeof dos)) return {};
  std::memcpy(&dos, bytes.constData(), sizeof dos);
  IMAGE_NT_HEADERS64 nt{};
  if (dos.e_lfanew < 0 || bytes.size() < dos.e_lfanew + static_cast<qsizetype>(sizeof nt)) {
    return {};
  }
  std::memcpy(&nt, bytes.constData() + dos.e_lfanew, sizeof nt);
  return {nt.FileHeader.TimeDateStamp, nt.OptionalHeader.Subsystem};
}

std::wstring VersionString(const std::vector<char>& info, const wchar_t* name) {
  const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(info.data(), key.c_str(), &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);
}

std::string Utf8Text(const std::wstring& text) {
  return QString::fromStdWString(text).toStdString();
}

TEST(ProgramFiles, EachIsOfItsSubsystemWithoutALinkTime) {
  for (const ProgramCase& program : kPrograms) {
    const PeHeader header = ReadPeHeader(QString::fromUtf8(program.path));
    EXPECT_EQ(header.subsystem, program.subsystem) << program.name;
    EXPECT_EQ(header.timeDateStamp, 0u) << program.name;
  }
}

TEST(ProgramFiles, EachCarriesItsVersionInformation) {
  for (const ProgramCase& program : kPrograms) {
    const std::wstring path = QString::fromUtf8(program.path).toStdWString();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u) << program.name << " has no version information";
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data())) << program.name;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
    const QStringList version = QStringLiteral(LEDCARD_VERSION).split(QLatin1Char('.'));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), version.value(0).toUInt()) << program.name;
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), version.value(1).toUInt()) << program.name;

    EXPECT_EQ(Utf8Text(VersionString(info, L"FileVersion")), LEDCARD_VERSION) << program.name;
    EXPECT_EQ(Utf8Text(VersionString(info, L"ProductVersion")), LEDCARD_VERSION) << program.name;
    EXPECT_EQ(Utf8Text(VersionString(info, L"ProductName")), "ledcard") << program.name;
    EXPECT_EQ(Utf8Text(VersionString(info, L"OriginalFilename")),
              std::string(program.name) + ".exe");
    EXPECT_FALSE(VersionString(info, L"CompanyName").empty()) << program.name;
    EXPECT_TRUE(Utf8Text(VersionString(info, L"FileDescription")).starts_with("LED display"))
        << program.name;
  }
}

TEST(ProgramFiles, EachCarriesTheIconAndTheManifest) {
  for (const ProgramCase& program : kPrograms) {
    const std::wstring path = QString::fromUtf8(program.path).toStdWString();
    const HMODULE module = LoadLibraryExW(
        path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr) << program.name;
    // Qt takes IDI_ICON1 as the windows' icon; Explorer the first icon group.
    const HRSRC icon = FindResourceW(module, L"IDI_ICON1", MAKEINTRESOURCEW(14));
    EXPECT_NE(icon, nullptr) << program.name << " has no icon";
    if (icon != nullptr) {
      // The group lists the sizes from 16 to 256 pixels: a count of eight after its header.
      const auto* group = static_cast<const WORD*>(LockResource(LoadResource(module, icon)));
      EXPECT_EQ(group[2], 8) << program.name;
    }
    const HRSRC manifestResource = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifestResource, nullptr) << program.name << " has no manifest";
    const std::string manifest(
        static_cast<const char*>(LockResource(LoadResource(module, manifestResource))),
        SizeofResource(module, manifestResource));
    for (const char* setting :
         {"level=\"asInvoker\"", ">PerMonitorV2<", "<longPathAware", ">true</longPathAware>",
          ">UTF-8</activeCodePage>", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}) {
      EXPECT_NE(manifest.find(setting), std::string::npos) << program.name << ": " << setting;
    }
    FreeLibrary(module);
  }
}

TEST(ProgramFiles, TheWindowProgramAnswersVersionOnItsRedirectedOutput) {
  QProcess process;
  process.start(QStringLiteral(LEDCARD_CONFIG_PATH), {QStringLiteral("--version")});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardOutput().trimmed(),
            QByteArray("ledcard-config " LEDCARD_VERSION));
}

}  // namespace
}  // namespace ledcard::app
