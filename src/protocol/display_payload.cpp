/*
 * Converts the display settings to the 17 payload bytes and back. Encoder and decoder share one
 * byte order and the same code lists, so a change to a position or a rule on one side needs its
 * match on the other. The encoder cuts values to their byte or nibble without reporting it; the
 * decoder reports an unlisted code as nothing.
 */
#include "protocol/display_payload.h"

#include <algorithm>

#include "protocol/conversions.h"
#include "protocol/scan_modes.h"

namespace ledcard::protocol {

namespace {

// No code list may hold this value, or an index outside its list would be read back as a real
// choice.
constexpr std::uint8_t kUnlistedCode = 0xFF;

template <std::size_t N>
std::uint8_t CodeOf(const std::array<std::uint8_t, N>& codes, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return kUnlistedCode;
  return codes[static_cast<std::size_t>(index)];
}

// The position of `byte` in a list of codes, or nothing (keep) when it is not listed.
template <std::size_t N>
std::optional<int> IndexOfCode(const std::array<std::uint8_t, N>& codes, std::uint8_t byte) {
  const auto it = std::find(codes.begin(), codes.end(), byte);
  if (it == codes.end()) return std::nullopt;
  return static_cast<int>(it - codes.begin());
}

std::uint8_t Low8(int value) { return static_cast<std::uint8_t>(value & 0xFF); }

}  // namespace

std::uint8_t RowOrderCode(int rowOrderIndex) {
  // The last two entries have codes of their own and are tested first; other indexes go out as
  // their low four bits, 3 as 3.
  if (rowOrderIndex == kRowOrderEntries - 1) return 0xE;
  if (rowOrderIndex == kRowOrderEntries - 2) return 0xF;
  return static_cast<std::uint8_t>(rowOrderIndex & 0xF);
}

int RowOrderIndex(std::uint8_t code) {
  if (code == 0xE) return kRowOrderEntries - 1;
  if (code == 0xF) return kRowOrderEntries - 2;
  return code;
}

DisplayPayload EncodeDisplayPayload(const ParameterSet& v) {
  // The order of the entries is the wire layout. Fields with + 1 count from 1 on the wire; a width
  // of 320 goes out as 01 40.
  return {
      Low8(ScanModeLookup(static_cast<int>(LookupDirection::PositionToCode), v.ScanModeIndex)),
      Low8(v.OESignal + 1),
      HighByte(v.PixelWidth),
      LowByte(v.PixelWidth),
      HighByte(v.PixelHeight),
      LowByte(v.PixelHeight),
      Low8(v.PixelColor + 1),
      Low8(v.DayBrightness),
      Low8(v.NightBrightness),
      Low8(v.DataBit & 0x0F),
      Low8(v.Rs485Address + 1),
      CodeOf(kCommInterfaceCodes, v.CommInterface),
      CodeOf(kBaudRateCodes, v.BaudRate),
      CodeOf(kNetSpeedCodes, v.NetSpeed),
      CodeOf(kDisplayConversionCodes, v.DisplayConversion),
      PackNibbles(static_cast<unsigned>(v.ClockFrequency), static_cast<unsigned>(v.DisplayContent)),
      PackNibbles(static_cast<unsigned>(v.EmptyDisplay), RowOrderCode(v.RowOrder)),
  };
}

DisplayParameters DecodeDisplayPayload(const std::uint8_t* payload) {
  DisplayParameters d;
  DecodeDisplayPayload(payload, d);
  return d;
}

// The pointer must have 17 readable bytes behind it. Every field of d is overwritten, so nothing
// of an earlier reading stays.
void DecodeDisplayPayload(const std::uint8_t* b, DisplayParameters& d) {
  d.ScanModeIndex = ScanModeLookup(static_cast<int>(LookupDirection::CodeToPosition), b[0]);
  // Not clamped: a byte of 0 gives -1, an index outside the list.
  d.OESignal = b[1] - 1;
  d.PixelWidth = static_cast<std::uint16_t>(b[2] * 256 + b[3]);
  d.PixelHeight = static_cast<std::uint16_t>(b[4] * 256 + b[5]);
  d.PixelColor = b[6] - 1;
  d.DayBrightness = b[7];
  d.NightBrightness = b[8];
  // Only a low nibble of exactly 1 selects 1; the high nibble is ignored, so 0x11 gives 1 and 0x02
  // gives 0.
  d.DataBit = (b[9] & 0x0F) == 1 ? 1 : 0;
  // An address outside 1 to kRs485Entries falls back to the first entry instead of giving an index
  // outside the list.
  d.Rs485Address = (b[10] >= 1 && b[10] <= kRs485Entries) ? b[10] - 1 : 0;
  d.CommInterface = IndexOfCode(kCommInterfaceCodes, b[11]);
  d.BaudRate = IndexOfCode(kBaudRateCodes, b[12]);
  d.NetSpeed = IndexOfCode(kNetSpeedCodes, b[13]);
  d.DisplayConversion = IndexOfCode(kDisplayConversionCodes, b[14]);
  // The high nibble is the clock: 0x25 gives clock 2 and content 5.
  const auto [clock, content] = UnpackNibbles(b[15]);
  d.ClockFrequency = static_cast<int>(clock);
  d.DisplayContent = static_cast<int>(content);
  const auto [empty, rowOrderCode] = UnpackNibbles(b[16]);
  d.EmptyDisplay = static_cast<int>(empty);
  d.RowOrder = RowOrderIndex(static_cast<std::uint8_t>(rowOrderCode));
}

}  // namespace ledcard::protocol
