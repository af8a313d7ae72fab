#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "app/core/settings_errors.h"
#include "app/core/settings_file.h"

namespace ledcard::app {
namespace {

namespace fs = std::filesystem;

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Store(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The defaults, with the address the host-name lookup gave.
Settings Defaults(const std::string& localIp) {
  Settings settings;
  settings.ServerIP = localIp;
  return settings;
}

class SettingsOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new directory of the test's own: a random name that did not exist.
    std::random_device random;
    // create_directory returns false for a name that already exists, so the loop draws another
    // one, up to 16 times. It ends as soon as directory_ is set.
    for (int attempt = 0; attempt < 16 && directory_.empty(); ++attempt) {
      const fs::path candidate =
          fs::temp_directory_path() / ("ledcard-settings-" + std::to_string(random()));
      std::error_code error;
      if (fs::create_directory(candidate, error)) directory_ = candidate;
    }
    // A fatal failure in SetUp keeps the test body from running without a directory.
    ASSERT_FALSE(directory_.empty()) << "no temporary directory";
    path_ = (directory_ / kSettingsFileName).string();
  }
  void TearDown() override {
    std::error_code ignored;
    // A test may end while its directory is still read-only, and its entries could not be deleted
    // then. Owner rights therefore come back before remove_all, and errors are dropped so that
    // cleaning up does not fail a test.
    fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(directory_, ignored);
  }

  // Names in the directory other than the settings file: leftovers of a write.
  std::vector<std::string> Strays(const fs::path& directory) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
      if (entry.path().filename() != kSettingsFileName) names.push_back(entry.path().string());
    }
    return names;
  }
  std::vector<std::string> Strays() const { return Strays(directory_); }

  fs::path directory_;
  std::string path_;
};

TEST_F(SettingsOnDisk, FirstRunWithoutAFileUsesTheDefaults) {
  EXPECT_EQ(LoadSettingsFile(path_, "192.168.1.100"), Defaults("192.168.1.100"));
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SettingsOnDisk, FirstSaveCreatesTheFileSectionBySection) {
  const Status saved = SaveSettingsFile(path_, LoadSettingsFile(path_, "192.168.1.100"));
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(Contents(path_),
            "[LgType]\r\n"
            "LgType=0\r\n"
            "[Params]\r\n"
            "DeviceType=\r\n"
            "CardColor=3\r\n"
            "DHCP=0\r\n"
            "SearchTimes=60\r\n"
            "[IsShowMulNetCard]\r\n"
            "IsShowMulNetCard=1\r\n"
            "[ServerIP]\r\n"
            "ServerIP=192.168.1.100\r\n");
  EXPECT_TRUE(Strays().empty());
}

TEST_F(SettingsOnDisk, ValuesAreReadByTheirRulesAndWrittenBackInPlace) {
  Store(path_,
        "; written by hand\n"
        "[lgtype]\n"
        "lgtype=1\n"
        "[PARAMS]\n"
        "DeviceType=  LS-2 \"rev b\"; x=y\n"
        "SearchTimes=0x1E\n"
        "CardColor=abc\n"
        "\n"
        "[IsShowMulNetCard]\n"
        "IsShowMulNetCard=2\n"
        "[ServerIP]\n"
        "ServerIP=10.1.2.3\n");
  Settings settings = LoadSettingsFile(path_, "192.168.1.100");
  EXPECT_EQ(settings.LgType, 1);
  EXPECT_EQ(settings.DeviceType, "LS-2 \"rev b\"; x=y");
  EXPECT_EQ(settings.SearchTimes, 30);
  EXPECT_EQ(settings.CardColor, 3);
  EXPECT_EQ(settings.DHCP, 0);
  EXPECT_TRUE(settings.IsShowMulNetCard);
  EXPECT_EQ(settings.ServerIP, "10.1.2.3");

  settings.LgType = 0;  // the language in force at shutdown
  const Status saved = SaveSettingsFile(path_, settings);
  ASSERT_TRUE(saved) << saved.error().message;
  EXPECT_EQ(Contents(path_),
            "; written by hand\n"
            "[lgtype]\n"
            "lgtype=0\n"
            "[PARAMS]\n"
            "DeviceType=  LS-2 \"rev b\"; x=y\n"
            "SearchTimes=30\n"
            "CardColor=3\n"
            "DHCP=0\n"
            "\n"
            "[IsShowMulNetCard]\n"
            "IsShowMulNetCard=1\n"
            "[ServerIP]\n"
            "ServerIP=10.1.2.3\n");
  EXPECT_EQ(LoadSettingsFile(path_, ""), settings);
}

TEST_F(SettingsOnDisk, TheWindowsPlacementHasASectionOfItsOwnAndEveryOtherLineStays) {
  Store(path_,
        "[LgType]\n"
        "LgType=2\n"
        "[ledcardwindow]\n"
        "; the operator's own note\n"
        "width=700\n"
        "Height = 600\n"
        "Left=-8\n"
        "ColumnWidths=70, 110,160 ,130\n"
        "[ServerIP]\n"
        "ServerIP=10.1.2.3\n");
  Settings settings = LoadSettingsFile(path_, "");
  EXPECT_EQ(settings.placement,
            (WindowPlacement{true, -8, 0, 700, 600, false, {70, 110, 160, 130}}));

  settings.placement.top = 40;
  settings.placement.width = 720;
  settings.placement.maximized = true;
  ASSERT_TRUE(SaveSettingsFile(path_, settings));
  EXPECT_EQ(Contents(path_),
            "[LgType]\n"
            "LgType=2\n"
            "[ledcardwindow]\n"
            "; the operator's own note\n"
            "width=720\n"
            "Height = 600\n"
            "Left=-8\n"
            "ColumnWidths=70,110,160,130\n"
            "Top=40\n"
            "Maximized=1\n"
            "[ServerIP]\n"
            "ServerIP=10.1.2.3\n"
            "[Params]\n"
            "DeviceType=\n"
            "CardColor=3\n"
            "DHCP=0\n"
            "SearchTimes=60\n"
            "[IsShowMulNetCard]\n"
            "IsShowMulNetCard=1\n");
  EXPECT_EQ(LoadSettingsFile(path_, ""), settings);
}

TEST(WindowPlacement, AFileWithoutAUsableSizeOrFourColumnsKeepsTheDesign) {
  const struct {
    const char* section;
    bool saved;
    std::vector<int> columns;
  } cases[] = {
      {"", false, {}},
      {"Width=700\n", false, {}},
      {"Width=700\nHeight=0\nColumnWidths=60,100,150,120\n", false, {60, 100, 150, 120}},
      {"Width=700\nHeight=600\nColumnWidths=60,100,150\n", true, {}},
      {"Width=700\nHeight=600\nColumnWidths=60,0,150,120\n", true, {}},
      {"Width=700\nHeight=600\nColumnWidths=60,wide,150,120\n", true, {}},
      {"Width=700\nHeight=600\nColumnWidths=60,100,150,120,90\n", true, {}},
  };
  for (const auto& c : cases) {
    const ProfileFile file =
        ProfileFile::FromText("SysCfg.ini", std::string("[LedcardWindow]\n") + c.section);
    const WindowPlacement placement = LoadSettings(file, "").placement;
    EXPECT_EQ(placement.saved, c.saved) << c.section;
    EXPECT_EQ(placement.columnWidths, c.columns) << c.section;
  }
}

TEST_F(SettingsOnDisk, TheSaveKeepsLinesWrittenToTheFileDuringTheRun) {
  Store(path_, "[LgType]\r\nLgType=2\r\n");
  Settings settings = LoadSettingsFile(path_, "10.0.0.9");
  Store(path_, "[LgType]\r\nLgType=2\r\n[Other]\r\nkept=yes\r\n");
  ASSERT_TRUE(SaveSettingsFile(path_, settings));
  EXPECT_TRUE(Contents(path_).starts_with("[LgType]\r\nLgType=2\r\n[Other]\r\nkept=yes\r\n"));
}

TEST_F(SettingsOnDisk, AWriteKeepsTheFilePermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no permission bits, only the read-only attribute";
#endif
  Store(path_, "[A]\r\nx=1\r\n");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  Result<ProfileFile> file = ProfileFile::Open(path_);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file.value().WriteString("A", "x", "2"));
  EXPECT_EQ(Contents(path_), "[A]\r\nx=2\r\n");
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

constexpr const char* kNotWritable =
    "Permission denied; the file and its folder must be writable by this user";

// A failed save reports one error that names the file, leaves the file as it was and writes
// none of the keys after the failing one.
void ExpectRefusedSave(const std::string& path, const std::string& reason,
                       const std::string& contentBefore) {
  Settings settings = LoadSettingsFile(path, "10.0.0.9");
  settings.LgType = 2;
  const Status saved = SaveSettingsFile(path, settings);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, ErrorKind::SettingsFileUnwritable);
  EXPECT_EQ(saved.error().path, path);
  EXPECT_EQ(saved.error().message, "cannot write settings file " + path + ": " + reason);
  EXPECT_EQ(Contents(path), contentBefore);
}

TEST_F(SettingsOnDisk, AReadOnlyFileIsNotReplaced) {
  const std::string before = "[LgType]\r\nLgType=1\r\n";
  Store(path_, before);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(LoadSettingsFile(path_, "").LgType, 1) << "a read-only file is read as usual";
  ExpectRefusedSave(path_, kNotWritable, before);
  EXPECT_TRUE(Strays().empty());
}

TEST_F(SettingsOnDisk, AReadOnlyDirectoryRefusesTheWrite) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets anyone create files in a folder marked read-only";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
#endif
  const std::string before = "[LgType]\r\nLgType=1\r\n";
  Store(path_, before);
  fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectRefusedSave(path_, kNotWritable, before);
  fs::permissions(directory_, fs::perms::owner_all);
  EXPECT_TRUE(Strays().empty());
}

TEST_F(SettingsOnDisk, APathBelowARegularFileRefusesTheWrite) {
  const std::string notADirectory = (directory_ / "plain").string();
  Store(notADirectory, "x");
#ifdef _WIN32
  // Windows finds no such folder.
  const char* reason = "No such file or directory; its folder must exist";
#else
  const char* reason = "Not a directory; a part of its folder path is a file, not a folder";
#endif
  ExpectRefusedSave(notADirectory + "/SysCfg.ini", reason, "");
  EXPECT_EQ(Contents(notADirectory), "x");
}

// What stands at the settings path instead of a readable file. Loading gives the defaults;
// the save writes nothing and reports one error naming the file.
struct Unreadable {
  const char* name;
  std::function<void(const fs::path& path)> make;  // puts the obstacle at `path`
  ErrorKind kind;
  const char* reason;  // part of the message
};

void PrintTo(const Unreadable& u, std::ostream* out) { *out << u.name; }

class UnreadableSettings : public SettingsOnDisk,
                           public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableSettings, LoadAsDefaultsAndTheSaveLeavesThemAlone) {
  const Unreadable& u = GetParam();
  u.make(path_);
  const auto before = fs::symlink_status(path_).type();

  EXPECT_EQ(LoadSettingsFile(path_, "10.0.0.9"), Defaults("10.0.0.9"));
  Settings settings = Defaults("10.0.0.9");
  settings.LgType = 2;
  const Status saved = SaveSettingsFile(path_, settings);
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, u.kind);
  EXPECT_EQ(saved.error().path, path_);
  EXPECT_NE(saved.error().message.find(path_), std::string::npos) << saved.error().message;
  EXPECT_NE(saved.error().message.find(u.reason), std::string::npos) << saved.error().message;
  EXPECT_TRUE(saved.error().message.starts_with("settings not saved")) << saved.error().message;
  EXPECT_EQ(fs::symlink_status(path_).type(), before) << "what stood there still stands";
  EXPECT_TRUE(Strays().empty()) << "no temporary file is left";
}

std::vector<Unreadable> Obstacles() {
  std::vector<Unreadable> obstacles{
      {"Directory", [](const fs::path& p) { fs::create_directory(p); },
       ErrorKind::SettingsPathNotAFile, "is a directory, not a file"},
      {"DirectoryWithFiles",
       [](const fs::path& p) {
         fs::create_directory(p);
         Store((p / "inside").string(), "x");
       },
       ErrorKind::SettingsPathNotAFile, "is a directory"},
  };
#ifndef _WIN32
  obstacles.push_back({"NamedPipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); },
                       ErrorKind::SettingsPathNotAFile, "is a named pipe"});
  obstacles.push_back({"LinkToADevice",
                       [](const fs::path& p) { fs::create_symlink("/dev/null", p); },
                       ErrorKind::SettingsPathNotAFile, "is a device"});
  obstacles.push_back({"LinkLoop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
                       ErrorKind::SettingsFileUnreadable, "Too many levels of symbolic links"});
#endif
#ifdef __linux__
  // A regular file whose read fails with an I/O error, even for root: the first page of the
  // process's own memory is never mapped.
  obstacles.push_back({"InputOutputError",
                       [](const fs::path& p) { fs::create_symlink("/proc/self/mem", p); },
                       ErrorKind::SettingsFileUnreadable, "Input/output error"});
#endif
  return obstacles;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, UnreadableSettings, ::testing::ValuesIn(Obstacles()),
                         [](const ::testing::TestParamInfo<Unreadable>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(SettingsOnDisk, AFileWithoutReadPermissionIsNotReplaced) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no read permission bit";
#else
  if (::geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its mode";
#endif
  Store(path_, "[Params]\r\nDeviceType=kept\r\n");
  fs::permissions(path_, fs::perms::owner_write);
  EXPECT_EQ(LoadSettingsFile(path_, ""), Defaults(""));
  const Status saved = SaveSettingsFile(path_, Defaults(""));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().kind, ErrorKind::SettingsFileUnreadable);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Contents(path_), "[Params]\r\nDeviceType=kept\r\n");
}

// The same refusal through an injected reader, which runs as root too.
TEST(SaveSettingsFile, AFileThatCannotBeReadIsNeverWritten) {
  int writes = 0;
  const SettingsFileAccess access{[](const fs::path& path) -> Result<std::string> {
                                    return SettingsUnreadableError(path, EACCES);
                                  },
                                  [&writes](const fs::path&, std::string_view) {
                                    ++writes;
                                    return Status::Done();
                                  }};
  EXPECT_EQ(LoadSettingsFile("/cfg/SysCfg.ini", "10.0.0.9", access), Defaults("10.0.0.9"));
  const Status saved = SaveSettingsFile("/cfg/SysCfg.ini", Defaults("10.0.0.9"), access);
  ASSERT_FALSE(saved);
  EXPECT_EQ(writes, 0);
  EXPECT_EQ(saved.error().kind, ErrorKind::SettingsFileUnreadable);
  EXPECT_EQ(saved.error().path, "/cfg/SysCfg.ini");
  EXPECT_EQ(saved.error().message,
            "settings not saved, the file was left as it is: cannot read settings file "
            "/cfg/SysCfg.ini: Permission denied; the file must be readable by this user");
}

// A settings file kept elsewhere through a link: the target takes the new content, the link
// stays a link to it, and the temporary file of the write sits beside the target.
class LinkedSettings : public SettingsOnDisk {
 protected:
  void SetUp() override {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links on Windows need a privilege the tests do not have";
#endif
    SettingsOnDisk::SetUp();
    elsewhere_ = directory_ / "elsewhere";
    fs::create_directory(elsewhere_);
    target_ = elsewhere_ / "real.ini";
  }
  void ExpectWrittenThrough(const fs::path& linkTarget) {
    Settings settings = LoadSettingsFile(path_, "10.0.0.9");
    settings.DeviceType = "through the link";
    const Status saved = SaveSettingsFile(path_, settings);
    ASSERT_TRUE(saved) << saved.error().message;
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(path_)));
    EXPECT_EQ(fs::read_symlink(path_), linkTarget);
    EXPECT_EQ(LoadSettingsFile(target_.string(), ""), settings);
    for (const fs::path& folder : {directory_, elsewhere_}) {
      for (const auto& entry : fs::directory_iterator(folder)) {
        EXPECT_EQ(entry.path().string().find(".tmp-"), std::string::npos) << entry.path();
      }
    }
  }
  fs::path elsewhere_;
  fs::path target_;
};

TEST_F(LinkedSettings, AnAbsoluteLinkIsWrittenThrough) {
  Store(target_.string(), "; mine\r\n[LgType]\r\nLgType=2\r\n");
  fs::create_symlink(target_, path_);
  ExpectWrittenThrough(target_);
  EXPECT_TRUE(Contents(target_.string()).starts_with("; mine\r\n[LgType]\r\nLgType=2\r\n"));
}

TEST_F(LinkedSettings, ARelativeLinkAndAChainOfLinksAreWrittenThrough) {
  Store(target_.string(), "[LgType]\nLgType=2\n");
  const fs::path middle = elsewhere_ / "middle.ini";
  fs::create_symlink("real.ini", middle);
  fs::create_symlink("elsewhere/middle.ini", path_);
  ExpectWrittenThrough("elsewhere/middle.ini");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(middle)));
  EXPECT_EQ(fs::read_symlink(middle), "real.ini");
}

TEST_F(LinkedSettings, ALinkToAFileNotThereYetCreatesTheTarget) {
  fs::create_symlink(target_, path_);
  ExpectWrittenThrough(target_);
  EXPECT_TRUE(Contents(target_.string()).starts_with("[LgType]\r\n"));
}

TEST_F(LinkedSettings, AReadOnlyTargetIsRefusedNamingTheLink) {
  Store(target_.string(), "[LgType]\r\nLgType=1\r\n");
  fs::permissions(target_, fs::perms::owner_read);
  fs::create_symlink(target_, path_);
  const Status saved = SaveSettingsFile(path_, LoadSettingsFile(path_, ""));
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().message,
            "cannot write settings file " + path_ + " (a link to " + target_.string() +
                "): Permission denied; the file and its folder must be writable by this user");
  EXPECT_EQ(Contents(target_.string()), "[LgType]\r\nLgType=1\r\n");
}

// Save order and where each key lives.
const std::vector<std::pair<std::string, std::string>> kSaveOrder{
    {"LgType", "LgType"},    {"Params", "DeviceType"},  {"Params", "CardColor"},
    {"Params", "DHCP"},      {"Params", "SearchTimes"}, {"IsShowMulNetCard", "IsShowMulNetCard"},
    {"ServerIP", "ServerIP"}};

TEST(SaveSettings, StopsAtTheFirstFailingWrite) {
  for (int failing = 1; failing <= 7; ++failing) {
    std::string disk;
    int writes = 0;
    ProfileFile file = ProfileFile::FromText(
        "/cfg/SysCfg.ini", disk, [&](const fs::path& path, std::string_view content) {
          if (++writes == failing) return Status(SettingsUnwritableError(path, ENOSPC));
          disk = content;
          return Status::Done();
        });
    const Status saved = SaveSettings(file, Settings{});
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().message,
              "cannot write settings file /cfg/SysCfg.ini: No space left on device; free some "
              "space on its disk");
    EXPECT_EQ(writes, failing);
    const ProfileFile stored = ProfileFile::FromText("/cfg/SysCfg.ini", disk);
    for (int i = 0; i < 7; ++i) {
      const auto& [section, key] = kSaveOrder[static_cast<std::size_t>(i)];
      EXPECT_EQ(stored.ReadString(section, key).has_value(), i < failing - 1)
          << key << " with write " << failing << " failing";
    }
  }
}

TEST(SaveSettings, AddsMissingKeysToAnExistingFileInSaveOrder) {
  std::string disk = "[ServerIP]\r\nServerIP=10.0.0.1\r\n[Params]\r\nCardColor=2\r\n";
  ProfileFile file = ProfileFile::FromText("/cfg/SysCfg.ini", disk,
                                           [&](const fs::path&, std::string_view content) {
                                             disk = content;
                                             return Status::Done();
                                           });
  Settings settings = LoadSettings(file, "");
  settings.LgType = 2;
  settings.DeviceType = "X1";
  ASSERT_TRUE(SaveSettings(file, settings));
  EXPECT_EQ(disk,
            "[ServerIP]\r\nServerIP=10.0.0.1\r\n"
            "[Params]\r\nCardColor=2\r\nDeviceType=X1\r\nDHCP=0\r\nSearchTimes=60\r\n"
            "[LgType]\r\nLgType=2\r\n"
            "[IsShowMulNetCard]\r\nIsShowMulNetCard=1\r\n");
}

}  // namespace
}  // namespace ledcard::app
