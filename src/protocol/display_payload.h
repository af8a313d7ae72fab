#pragma once
// The 17 bytes of the display-parameters frame, both ways: the one encoder of the write request
// and of the card's reply, and the reading rules of the tool.
#include <array>
#include <cstdint>
#include <optional>

#include "protocol/parameter_set.h"
#include "protocol/wire_codes.h"

namespace ledcard::protocol {

// The display-parameters frame as read. Indexes are as read and may lie outside their list
// (the window then selects nothing); a coded choice is nullopt when its byte is none of the
// listed codes (the window then keeps what it shows).
struct DisplayParameters {
  int ScanModeIndex = 0;
  int OESignal = 0;
  std::uint16_t PixelWidth = 0;
  std::uint16_t PixelHeight = 0;
  int PixelColor = 0;
  int DayBrightness = 0;
  int NightBrightness = 0;
  int DataBit = 0;
  int Rs485Address = 0;
  std::optional<int> CommInterface;
  std::optional<int> BaudRate;
  std::optional<int> NetSpeed;
  std::optional<int> DisplayConversion;
  int ClockFrequency = 0;
  int DisplayContent = 0;
  int EmptyDisplay = 0;
  int RowOrder = 0;
  bool operator==(const DisplayParameters&) const = default;
};

using DisplayPayload = std::array<std::uint8_t, kDisplayPayloadSize>;

// The payload for the block's display fields. A coded choice outside its list (a card that
// kept an index the tool never sent) goes out as a byte no list holds, so that a reader keeps
// what it shows; a validated block never has one.
DisplayPayload EncodeDisplayPayload(const ParameterSet& values);

// The reading rules, from the payload's 17 bytes.
DisplayParameters DecodeDisplayPayload(const std::uint8_t* payload);
void DecodeDisplayPayload(const std::uint8_t* payload, DisplayParameters& into);

// The row-order nibble: last entry 0xE, the one before 0xF, others their index.
std::uint8_t RowOrderCode(int rowOrderIndex);
// The inverse: 0xE the last entry, 0xF the one before, other values that index.
int RowOrderIndex(std::uint8_t code);

}  // namespace ledcard::protocol
