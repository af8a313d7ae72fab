#pragma once
// The host's own IPv4 address, for binding the endpoint.
#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace ledcard::net {

// True for every address of 127.0.0.0/8.
bool IsLoopbackText(const QString& address);

// The address the host name resolves to: the last IPv4 result that is not loopback. A
// loopback result (Debian resolves its own name to 127.0.1.1) is never the answer while an
// interface has a non-loopback IPv4 address; only when there is none is the last loopback
// result taken. Empty text when the name resolves to no IPv4 address at all.
QString PickLocalAddress(const QList<QHostAddress>& hostNameAddresses,
                         const QList<QHostAddress>& interfaceAddresses);

// PickLocalAddress over the lookup of the local host name and the addresses of the
// interfaces that are up. Blocks while the name is resolved.
QString LookupLocalAddress();

inline constexpr int kMaxLocalAddressLookups = 7;
inline constexpr int kLoopbackRetryWaitMs = 500;

// The loopback retry: a host whose network is not up yet resolves its own name to
// 127.0.0.1; the lookup is made again while it answers exactly that, seven lookups at most.
bool LoopbackRetryWanted(const QString& address, int lookupsSoFar);

// The IPv4 address and mask of the interface address entry that holds `address`; nothing
// when no interface of this host has it.
struct LocalSubnet {
  QHostAddress address;
  QHostAddress mask;
};
std::optional<LocalSubnet> SubnetOfLocalAddress(const QString& address);

}  // namespace ledcard::net
