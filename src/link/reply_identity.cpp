/*
 * Reads a card's IP and MAC from list-row texts, ignoring blanks around them, and checks a reply's
 * own frames against them.
 */
#include "link/reply_identity.h"

namespace ledcard::link {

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

}  // namespace ledcard::link
