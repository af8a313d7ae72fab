#pragma once
// Where a fleet's addresses start: they follow the address the emulator is bound to, so that
// reads by IP from a test stay on loopback or inside the test's own network namespace.
#include <QHostAddress>
#include <optional>

#include "protocol/bytes.h"

namespace ledcard::sim {

struct FirstAddress {
  Ipv4 Ip{};
  Ipv4 Mask{};
};

// --first-ip when given; else the bound address; else (bound to all addresses) 127.0.0.1.
// The mask is 255.0.0.0 on loopback, else that of the interface whose subnet holds the
// address, else 255.255.255.0.
FirstAddress ChooseFirstAddress(const QHostAddress& bind, const std::optional<Ipv4>& firstIp);

}  // namespace ledcard::sim
