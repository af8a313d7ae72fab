#include "protocol/scan_modes.h"

#include <array>

namespace ledcard::protocol {

namespace {

// One run of the catalogue: consecutive positions whose letter and code rise together.
struct ScanModeRun {
  std::string_view ratio;  // empty for the static-drive entries
  std::string_view gap;    // blanks between the name and the parenthesised letter
  char firstLetter;
  int firstCode;
  int count;
};

constexpr ScanModeRun kRuns[] = {
    {"1/16", " ", 'A', 1, 1},    {"1/16", " ", 'B', 16, 1},  {"1/16", " ", 'C', 47, 2},
    {"1/16", " ", 'E', 120, 6},  {"1/8", "  ", 'A', 2, 2},   {"1/8", "  ", 'C', 30, 10},
    {"1/4", "  ", 'A', 4, 12},   {"1/4", "  ", 'M', 17, 3},  {"1/4", "  ", 'P', 130, 3},
    {"1/32", "  ", 'A', 50, 8},  {"", " ", 'A', 20, 10},     {"", " ", 'K', 40, 3},
    {"1/10", "  ", 'A', 60, 10}, {"1/12", "  ", 'A', 70, 4}, {"1/20", "  ", 'A', 80, 4},
    {"1/24", "  ", 'A', 90, 4},  {"1/5", "  ", 'A', 100, 8}, {"1/6", "  ", 'A', 110, 4},
};

constexpr std::array<std::int32_t, kScanModeCount> MakeCodeByPosition() {
  std::array<std::int32_t, kScanModeCount> codes{};
  int position = 0;
  for (const ScanModeRun& run : kRuns) {
    for (int i = 0; i < run.count; ++i) codes[position++] = run.firstCode + i;
  }
  return codes;
}

// Codes must stay within 0 to 255: one outside would index past these arrays, which stops the
// build because the table is evaluated as a constant.
constexpr std::array<std::int32_t, 256> MakePositionByCode(
    const std::array<std::int32_t, kScanModeCount>& codes) {
  std::array<std::int32_t, 256> positions{};
  std::array<bool, 256> seen{};
  for (int position = 0; position < kScanModeCount; ++position) {
    const auto code = static_cast<std::size_t>(codes[position]);
    if (!seen[code]) {  // the first entry with a code wins
      seen[code] = true;
      positions[code] = position;
    }
  }
  return positions;
}

constexpr auto kCodeByPosition = MakeCodeByPosition();
constexpr auto kPositionByCode = MakePositionByCode(kCodeByPosition);

constexpr int RunsTotal() {
  int total = 0;
  for (const ScanModeRun& run : kRuns) total += run.count;
  return total;
}
// A smaller total would otherwise go unnoticed and leave code 0 in the last positions.
static_assert(RunsTotal() == kScanModeCount);

}  // namespace

std::vector<rScanMode> BuildScanModeList(std::string_view staticWord) {
  std::vector<rScanMode> list;
  list.reserve(kScanModeCount);
  for (const ScanModeRun& run : kRuns) {
    const std::string_view name = run.ratio.empty() ? staticWord : run.ratio;
    for (int i = 0; i < run.count; ++i) {
      std::string text(name);
      text += run.gap;
      text += '(';
      text += static_cast<char>(run.firstLetter + i);
      text += ')';
      const auto position = static_cast<std::int32_t>(list.size());
      list.push_back(rScanMode{std::move(text), position, run.firstCode + i});
    }
  }
  return list;
}

std::int32_t ScanModeLookup(int direction, std::int32_t value) {
  switch (direction) {
    case static_cast<int>(LookupDirection::PositionToCode):
      if (value < 0 || value >= kScanModeCount) return 0;
      return kCodeByPosition[static_cast<std::size_t>(value)];
    // Position 0 is also the true answer for code 1, so a caller cannot tell that hit from a miss
    // by the result alone.
    case static_cast<int>(LookupDirection::CodeToPosition):
      // Code 0 belongs to no entry, so its table slot's 0 is the "no match" answer too.
      if (value < 0 || value > 255) return 0;
      return kPositionByCode[static_cast<std::size_t>(value)];
    default:
      return 0;
  }
}

}  // namespace ledcard::protocol
