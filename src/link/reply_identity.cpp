#include "link/reply_identity.h"

#include <algorithm>

namespace ledcard::link {

void CardIdentity::AddSender(const Ipv4& address) {
  if (std::ranges::find(senders, address) == senders.end()) senders.push_back(address);
}

std::optional<Ipv4> KnownIp(const QString& text) {
  Ipv4 address{};
  if (!ParseDotted(text.trimmed().toStdString(), address) || address == Ipv4{}) {
    return std::nullopt;
  }
  return address;
}

std::optional<MacBytes> KnownMac(const QString& text) {
  MacBytes mac{};
  if (!ParseMacText(text.trimmed().toStdString(), mac)) return std::nullopt;
  return mac;
}

std::optional<std::string> OtherCardNamed(const protocol::ParameterReply& reply,
                                          const CardIdentity& card) {
  // Compared only when both sides are known. The MAC goes first, so if both differ, the message
  // names the MACs.
  if (card.mac && reply.CardMac && *reply.CardMac != *card.mac) {
    return "the reply names the card " + MacText(*reply.CardMac) + ", not " + MacText(*card.mac);
  }
  if (card.ip && reply.CardIP && *reply.CardIP != *card.ip) {
    return "the reply names the address " + DottedText(*reply.CardIP) + ", not " +
           DottedText(*card.ip);
  }
  return std::nullopt;
}

std::optional<std::string> SenderNotTheCard(const protocol::ParameterReply& reply,
                                            const Ipv4& sender, const CardIdentity& card,
                                            const std::optional<Ipv4>& target) {
  // A card reached through the typed search address answers from there.
  if (target && sender == *target) return std::nullopt;
  const bool known = std::ranges::find(card.senders, sender) != card.senders.end();
  if (!known && !card.senders.empty()) {
    std::string addresses;
    for (const Ipv4& address : card.senders) {
      addresses += (addresses.empty() ? "" : ", ") + DottedText(address);
    }
    return "the reply came from " + DottedText(sender) + ", not from the card's address " +
           addresses;
  }
  // Known by its MAC: the address it answers from must be the one its card-IP frame names.
  const bool framedAsSender = reply.CardIP && *reply.CardIP == sender;
  if (!card.ip && !framedAsSender && (card.senders.empty() || reply.CardIP)) {
    return "the reply came from " + DottedText(sender) +
           ", not from the address its card-IP frame names (" +
           (reply.CardIP ? DottedText(*reply.CardIP) : std::string("none")) + ")";
  }
  return std::nullopt;
}

}  // namespace ledcard::link
