/*
 * Picks the fleet's first address by precedence and then derives the mask from that address, not
 * from the bound one, so the two results belong together.
 */
#include "card_addresses.h"

#include <QNetworkInterface>

#include "card_fleet.h"

namespace ledcard::sim {

namespace {

constexpr Ipv4 kLoopbackFirst = {127, 0, 0, 1};
constexpr Ipv4 kLoopbackMask = {255, 0, 0, 0};
constexpr Ipv4 kFallbackMask = {255, 255, 255, 0};

bool IsLoopback(const Ipv4& address) { return address[0] == 127; }

Ipv4 InterfaceMask(const Ipv4& address) {
  const std::uint32_t wanted = ToNumber(address);
  for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
    for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
      if (entry.ip().protocol() != QAbstractSocket::IPv4Protocol) continue;
      const std::uint32_t mask = entry.netmask().toIPv4Address();
      if ((entry.ip().toIPv4Address() & mask) == (wanted & mask)) return FromNumber(mask);
    }
  }
  return kFallbackMask;
}

}  // namespace

FirstAddress ChooseFirstAddress(const QHostAddress& bind, const std::optional<Ipv4>& firstIp) {
  Ipv4 first = kLoopbackFirst;
  if (firstIp) {
    first = *firstIp;
  } else if (bind != QHostAddress(QHostAddress::AnyIPv4)) {
    first = FromNumber(bind.toIPv4Address());
  }
  return {first, IsLoopback(first) ? kLoopbackMask : InterfaceMask(first)};
}

}  // namespace ledcard::sim
