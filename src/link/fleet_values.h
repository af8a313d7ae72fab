#pragma once
// The values a write to several cards puts on each card, from each card's own reply.
#include "link/fleet_write.h"
#include "protocol/parameter_set.h"

namespace ledcard::link {

// The same settings on every card, each card keeping its own card IP; the card's MAC, firmware
// version and internal code are never written. A card whose reply carried no card IP is not
// written: there would be nothing safe to keep.
FleetWrite::CardValues EachCardKeepsItsOwnAddress(protocol::ParameterSet settings);

}  // namespace ledcard::link
