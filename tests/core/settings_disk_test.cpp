/*
 * Checks how settings are loaded from and saved to an ini file, mostly against real files. The
 * SettingsOnDisk fixture gives each test its own directory, where the test stores a text, loads it
 * through ProfileFile, saves and compares the bytes left on disk. Refused writes are provoked with
 * permissions and with an impossible path, and must leave the old content and no stray files. The
 * last two tests swap the disk for a callback that receives the whole file content, which lets
 * them fail a chosen write. SaveSettings writes key by key in a fixed order, and several
 * expectations rest on that order.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <random>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/core/settings_file.h"

namespace ledcard::app {
namespace {

namespace fs = std::filesystem;

// Owns one temporary directory per test. The settings file itself is not created by SetUp, so a
// test that stores nothing sees a first run.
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

  // A file that cannot be opened reads as an empty string, so an empty result does not prove that
  // the file exists.
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void Store(const std::string& path, std::string_view text) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller reads it or changes its permissions.
    std::ofstream(path, std::ios::binary) << text;
  }
  // Names in the directory other than the settings file: leftovers of a write.
  std::vector<std::string> Strays() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory_)) {
      if (entry.path().filename() != kSettingsFileName) names.push_back(entry.path().string());
    }
    return names;
  }

  fs::path directory_;
  std::string path_;
};

TEST_F(SettingsOnDisk, FirstRunWithoutAFileUsesTheDefaults) {
  const ProfileFile file(path_);
  const Settings settings = LoadSettings(file, "192.168.1.100");
  EXPECT_EQ(settings.LgType, 0);
  EXPECT_EQ(settings.DeviceType, "");
  EXPECT_EQ(settings.CardColor, 3);
  EXPECT_EQ(settings.DHCP, 0);
  EXPECT_EQ(settings.SearchTimes, 60);
  EXPECT_TRUE(settings.IsShowMulNetCard);
  EXPECT_EQ(settings.ServerIP, "192.168.1.100");
  // Loading must not create the file; that is left to the first save.
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(SettingsOnDisk, FirstSaveCreatesTheFileSectionBySection) {
  ProfileFile file(path_);
  const auto error = SaveSettings(file, LoadSettings(file, "192.168.1.100"));
  // The result holds the error text when a write failed and is empty on success, so false means
  // saved.
  ASSERT_FALSE(error) << *error;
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

// Section and key names match in any case. Blanks around a value are dropped, but quotes and a
// semicolon inside it belong to it. 0x1E reads as 30, abc falls back to the default 3, and 2
// counts as true.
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
  ProfileFile file(path_);
  Settings settings = LoadSettings(file, "192.168.1.100");
  EXPECT_EQ(settings.LgType, 1);
  EXPECT_EQ(settings.DeviceType, "LS-2 \"rev b\"; x=y");
  EXPECT_EQ(settings.SearchTimes, 30);
  EXPECT_EQ(settings.CardColor, 3);
  EXPECT_EQ(settings.DHCP, 0);
  EXPECT_TRUE(settings.IsShowMulNetCard);
  EXPECT_EQ(settings.ServerIP, "10.1.2.3");

  settings.LgType = 0;  // the language in force at shutdown
  const auto error = SaveSettings(file, settings);
  ASSERT_FALSE(error) << *error;
  // Values come back in normal form: 0x1E as 30, abc as the default 3, and the boolean 2 as 1. The
  // missing DHCP goes behind the last line of its section, before the blank line. Comments, the
  // spelling of names, the blanks before a value and the LF line ends stay.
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
  // A fresh parse of the disk must equal the object in memory, so the two have not drifted apart
  // during the save.
  EXPECT_EQ(LoadSettings(ProfileFile(path_), ""), LoadSettings(file, ""));
}

TEST_F(SettingsOnDisk, AWriteKeepsTheFilePermissions) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps no permission bits, only the read-only attribute";
#endif
  Store(path_, "[A]\r\nx=1\r\n");
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ProfileFile file(path_);
  ASSERT_FALSE(file.WriteString("A", "x", "2"));
  EXPECT_EQ(Contents(path_), "[A]\r\nx=2\r\n");
  // The mode is 0640. A file newly created under a common umask would get other bits, so the check
  // notices a write that does not carry the old ones over.
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A failed save reports one message that names the file, leaves the file as it was and writes
// none of the keys after the failing one.
void ExpectRefusedSave(const std::string& path, const std::string& reason,
                       const std::string& contentBefore) {
  ProfileFile file(path);
  Settings settings = LoadSettings(file, "10.0.0.9");
  // The stored files hold LgType 1 or do not exist, so this value would show up in the content if
  // the write got through. LgType is also the first key saved, which makes the very first write
  // the failing one.
  settings.LgType = 2;
  const auto error = SaveSettings(file, settings);
  ASSERT_TRUE(error);
  EXPECT_EQ(*error, "cannot write settings file " + path + ": " + reason);
  std::ifstream in(path, std::ios::binary);
  // For a path that cannot be opened this reads as an empty string, which is what the test with
  // the impossible path passes as contentBefore.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            contentBefore);
}

// On POSIX, renaming a new file over an old one needs write permission on the directory, not on
// the file. Mode 0444 alone would not stop a write done that way, so the refusal has to be tested
// on its own.
TEST_F(SettingsOnDisk, AReadOnlyFileIsNotReplaced) {
  const std::string before = "[LgType]\r\nLgType=1\r\n";
  Store(path_, before);
  fs::permissions(path_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  ExpectRefusedSave(path_, "Permission denied", before);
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
  // Mode 0500 still lets the settings file be found and read, so loading works and the save is
  // what fails.
  fs::permissions(directory_, fs::perms::owner_read | fs::perms::owner_exec);
  ExpectRefusedSave(path_, "Permission denied", before);
  fs::permissions(directory_, fs::perms::owner_all);
  EXPECT_TRUE(Strays().empty());
}

TEST_F(SettingsOnDisk, APathBelowARegularFileRefusesTheWrite) {
  // A regular file stands where a directory is needed, so the settings path can be neither opened
  // nor created.
  const std::string notADirectory = (directory_ / "plain").string();
  Store(notADirectory, "x");
#ifdef _WIN32
  const char* reason = "No such file or directory";  // Windows finds no such folder
#else
  const char* reason = "Not a directory";
#endif
  ExpectRefusedSave(notADirectory + "/SysCfg.ini", reason, "");
  EXPECT_EQ(Contents(notADirectory), "x");
}

// Save order and where each key lives.
const std::vector<std::pair<std::string, std::string>> kSaveOrder{
    {"LgType", "LgType"},       {"Params", "DeviceType"},
    {"Params", "CardColor"},    {"Params", "DHCP"},
    {"Params", "SearchTimes"},  {"IsShowMulNetCard", "IsShowMulNetCard"},
    {"ServerIP", "ServerIP"}};

// Fails the first write, then the second, up to the seventh, one write for each entry of
// kSaveOrder. The count must stop at the failing write, and the disk then holds just the keys
// before it: with failing = 3 these are LgType and DeviceType.
TEST(SaveSettings, StopsAtTheFirstFailingWrite) {
  for (int failing = 1; failing <= 7; ++failing) {
    std::string disk;
    int writes = 0;
    ProfileFile file = ProfileFile::FromText(
        "/cfg/SysCfg.ini", disk,
        [&](const std::string& path, std::string_view content) -> std::optional<std::string> {
          if (++writes == failing) return "cannot write settings file " + path + ": Disk quota exceeded";
          // Each write passes the complete file, so the disk is replaced, not appended to.
          disk = content;
          return std::nullopt;
        });
    EXPECT_EQ(SaveSettings(file, Settings{}),
              "cannot write settings file /cfg/SysCfg.ini: Disk quota exceeded");
    EXPECT_EQ(writes, failing);
    const ProfileFile stored = ProfileFile::FromText("/cfg/SysCfg.ini", disk);
    for (int i = 0; i < 7; ++i) {
      const auto& [section, key] = kSaveOrder[static_cast<std::size_t>(i)];
      // has_value tells a missing key from an empty one: DeviceType is stored with an empty value
      // and still counts as written.
      EXPECT_EQ(stored.ReadString(section, key).has_value(), i < failing - 1)
          << key << " with write " << failing << " failing";
    }
  }
}

TEST(SaveSettings, AddsMissingKeysToAnExistingFileInSaveOrder) {
  std::string disk = "[ServerIP]\r\nServerIP=10.0.0.1\r\n[Params]\r\nCardColor=2\r\n";
  ProfileFile file = ProfileFile::FromText(
      "/cfg/SysCfg.ini", disk,
      [&](const std::string&, std::string_view content) -> std::optional<std::string> {
        disk = content;
        return std::nullopt;
      });
  Settings settings = LoadSettings(file, "");
  settings.LgType = 2;
  settings.DeviceType = "X1";
  ASSERT_FALSE(SaveSettings(file, settings));
  // Save order decides when a key is added, while the place depends on its section. The Params
  // keys join the existing section behind CardColor, and LgType, though saved first, opens a new
  // section at the end.
  EXPECT_EQ(disk,
            "[ServerIP]\r\nServerIP=10.0.0.1\r\n"
            "[Params]\r\nCardColor=2\r\nDeviceType=X1\r\nDHCP=0\r\nSearchTimes=60\r\n"
            "[LgType]\r\nLgType=2\r\n"
            "[IsShowMulNetCard]\r\nIsShowMulNetCard=1\r\n");
}

}  // namespace
}  // namespace ledcard::app
