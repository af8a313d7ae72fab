#pragma once
// Which card a parameter reply comes from. A reply carries no request id, so a reply is taken
// for the card asked only when the frames that name a card name that one: its MAC frame, once
// the card's MAC is known, and its card-IP frame, for a card read at its IP.
#include <QString>
#include <optional>
#include <string>

#include "protocol/bytes.h"
#include "protocol/parameter_reply.h"

namespace ledcard::link {

struct CardIdentity {
  std::optional<MacBytes> mac;  // known from the device list or an earlier reply
  std::optional<Ipv4> ip;       // the card's own IP, when it is read by IP
  bool any() const { return mac || ip; }
};

// The address and the MAC a card is known by, from the texts of its list row; nothing for a
// text that is none, and for 0.0.0.0, the selection's start value, which no card has.
std::optional<Ipv4> KnownIp(const QString& text);
std::optional<MacBytes> KnownMac(const QString& text);

// Nothing when the reply may be the card's; otherwise why it is not ("names 02:4C:43:00:00:09").
// A frame the reply lacks cannot speak against it.
std::optional<std::string> OtherCardNamed(const protocol::ParameterReply& reply,
                                          const CardIdentity& card);

}  // namespace ledcard::link
