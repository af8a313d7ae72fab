#pragma once
// The emulated cards: what each one holds, how a fleet is laid out at start, and how the
// fleet is kept in a JSON state file between runs.
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/parameter_set.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::sim {

struct EmulatedCard {
  std::string Model;
  protocol::ParameterSet Values;  // CardMac, CardIP, SubnetMask and FirmwareVersion included
  // What the card held before its last write, answered by the next stale reads.
  protocol::ParameterSet Before;
  int StaleReadsLeft = 0;
};

struct FleetLayout {
  int cards = 1;
  std::vector<int> versions{54};  // card i gets versions[i % size]
  std::string model = "LED-SIM";
  Ipv4 firstIp{127, 0, 0, 1};
  Ipv4 mask{255, 0, 0, 0};
  MacBytes firstMac{0x02, 0x4C, 0x43, 0x00, 0x00, 0x01};
};

// MACs from FirstMac upwards (by default 02:4C:43:00:00:01, a locally administered prefix);
// IPs from FirstIp upwards, all inside FirstIp's subnet; a 64x32 dual-colour panel on
// "1/16 (A)", manual IP and DNS, the server at the subnet's first address.
// ErrorKind::Usage when the cards do not fit in the subnet.
Result<std::vector<EmulatedCard>> MakeFleet(const FleetLayout& layout);

// The state file: {"cards": [{"Model": text, "Parameters": {ParameterSet fields}}, ...]}.
// Loading names the card and the field that is wrong; a path that is not a regular file, or a
// file larger than kMaxStateFileBytes, is refused unread. The error's path is the file's:
// FileUnreadable, FileNotValid, or the kind and field of a card's value that is wrong.
inline constexpr qint64 kMaxStateFileBytes = 64LL * 1024 * 1024;
Result<std::vector<EmulatedCard>> LoadFleet(const QString& path);
// Written atomically; FileUnwritable when it cannot be.
Status SaveFleet(const QString& path, const std::vector<EmulatedCard>& cards);

std::uint32_t ToNumber(const Ipv4& address);
Ipv4 FromNumber(std::uint32_t number);

}  // namespace ledcard::sim
