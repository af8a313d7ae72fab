#include "link/fleet_values.h"

namespace ledcard::link {

FleetWrite::CardValues EachCardKeepsItsOwnAddress(protocol::ParameterSet settings) {
  return [settings = std::move(settings)](
             int, const FleetCard&,
             const protocol::ParameterReply& reply) -> Result<FleetWrite::CardWrite> {
    if (!reply.CardIP) {
      return Error{ErrorKind::Incomplete, "CardIP", "the card's reply carried no card IP"};
    }
    protocol::ParameterSet values = settings;
    values.CardIP = *reply.CardIP;
    if (reply.CardMac) values.CardMac = *reply.CardMac;
    if (reply.FirmwareVersion) values.FirmwareVersion = *reply.FirmwareVersion;
    if (reply.InternalCode) values.InternalCode = *reply.InternalCode;
    return FleetWrite::CardWrite(std::move(values));
  };
}

}  // namespace ledcard::link
