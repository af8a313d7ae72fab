#pragma once
// Which card a parameter reply comes from. A reply carries no request id, so a reply is taken
// for the card asked only when the frames that name a card name that one (its MAC frame, once
// the card's MAC is known, and its card-IP frame, for a card read at its IP) and when it comes
// from an address the card is known at.
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "protocol/bytes.h"
#include "protocol/parameter_reply.h"

namespace ledcard::link {

struct CardIdentity {
  std::optional<MacBytes> mac;  // known from the device list or an earlier reply
  std::optional<Ipv4> ip;       // the card's own IP, when it is read by IP
  // The addresses its replies may come from: its IP as the search row, the command or its
  // read gave it, the new IP of a write being confirmed, the typed search address. Empty:
  // only the address its card-IP frame names (a card known by its MAC alone).
  std::vector<Ipv4> senders;
  bool any() const { return mac || ip; }
  void AddSender(const Ipv4& address);
};

// The address and the MAC a card is known by, from the texts of its list row; nothing for a
// text that is none, and for 0.0.0.0, the selection's start value, which no card has.
std::optional<Ipv4> KnownIp(const QString& text);
std::optional<MacBytes> KnownMac(const QString& text);

// Nothing when the reply may be the card's; otherwise why it is not ("names 02:4C:43:00:00:09").
// A frame the reply lacks cannot speak against it.
std::optional<std::string> OtherCardNamed(const protocol::ParameterReply& reply,
                                          const CardIdentity& card);

// Nothing when `sender` may speak for the card; otherwise why not. A card answers from its own
// address: one of `card.senders`, and, for a card known by its MAC, the address its card-IP
// frame names (a card on another subnet answers by broadcast, from its own IP). What cannot be
// told apart: a host on the link that forges the card's own source address.
std::optional<std::string> SenderNotTheCard(const protocol::ParameterReply& reply,
                                            const Ipv4& sender, const CardIdentity& card,
                                            const std::optional<Ipv4>& target);

}  // namespace ledcard::link
