// Arbitrary bytes as a settings file: reading must never fail, an unchanged file must render
// byte for byte, and a write must read back as written. Input layout, split at NUL bytes:
// file text, then optionally section, key and value of one write. Nothing touches the disk.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/settings_file.h"

namespace {

std::vector<std::string_view> SplitAtNul(std::string_view input, std::size_t maxPieces) {
  std::vector<std::string_view> pieces;
  while (pieces.size() + 1 < maxPieces) {
    const std::size_t nul = input.find('\0');
    if (nul == input.npos) break;
    pieces.push_back(input.substr(0, nul));
    input.remove_prefix(nul + 1);
  }
  pieces.push_back(input);
  return pieces;
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ledcard::app::ProfileFile;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto pieces = SplitAtNul(input, 4);
  const std::string_view text = pieces[0];

  ProfileFile file = ProfileFile::FromText("/fuzz/SysCfg.ini", text);
  Require(file.Render() == text);
  const ledcard::app::Settings settings = ledcard::app::LoadSettings(file, "127.0.0.1");
  (void)settings;
  (void)ledcard::app::ParseProfileInteger(text, -1);

  const std::string_view section = pieces.size() > 1 ? pieces[1] : "Params";
  const std::string_view key = pieces.size() > 2 ? pieces[2] : "SearchTimes";
  const std::string_view value = pieces.size() > 3 ? pieces[3] : "0x1E";
  const std::string before = file.Render();
  if (!file.Update(section, key, value)) {
    Require(file.Render() == before);
    return 0;
  }
  const std::string after = file.Render();
  Require(file.ReadString(section, key) == std::string(Trimmed(value)));
  const ProfileFile reread = ProfileFile::FromText("/fuzz/SysCfg.ini", after);
  Require(reread.Render() == after);
  Require(reread.ReadString(section, key) == std::string(Trimmed(value)));
  return 0;
}
