#pragma once
// The core's four-octet address as Qt's host address and back.
#include <QHostAddress>

#include "protocol/bytes.h"

namespace ledcard {

inline QHostAddress ToHostAddress(const Ipv4& address) {
  return QHostAddress((quint32{address[0]} << 24) | (quint32{address[1]} << 16) |
                      (quint32{address[2]} << 8) | quint32{address[3]});
}

// The IPv4 address (also when written as an IPv4-mapped IPv6 address); zeros otherwise.
inline Ipv4 ToIpv4(const QHostAddress& address) {
  bool isIpv4 = false;
  const quint32 value = address.toIPv4Address(&isIpv4);
  if (!isIpv4) return {};
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

}  // namespace ledcard
