#pragma once
// The 95 scan modes a card can drive its modules with: name, combo-box position, wire code.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ledcard::protocol {

struct rScanMode {
  std::string Text;  // UTF-8
  std::int32_t Position = 0;
  std::int32_t Code = 0;
};

inline constexpr int kScanModeCount = 95;

// The whole catalogue in position order; staticWord names the static-drive entries
// (positions 48 to 60), for example "静态扫描" or "Static Scan".
std::vector<rScanMode> BuildScanModeList(std::string_view staticWord);

enum class LookupDirection : int { PositionToCode = 0, CodeToPosition = 1 };

// Direction 0: the code of the entry at that position; direction 1: the position of the entry
// with that code; 0 when none matches or for any other direction. The codes do not depend on
// the static word, so no list is needed.
std::int32_t ScanModeLookup(int direction, std::int32_t value);

}  // namespace ledcard::protocol
