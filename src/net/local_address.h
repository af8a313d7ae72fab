#pragma once
// The host's own IPv4 address, for binding the endpoint.
#include <QHostAddress>
#include <QList>
#include <QString>
#include <functional>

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

// While the address is loopback, looks it up again, at most seven lookups in all, waiting
// 500 ms between them; returns the last result. Empty text is not retried. Lookup and wait
// are injectable so tests need not sleep.
QString RetryWhileLoopback(QString address, const std::function<QString()>& lookup,
                           const std::function<void(int ms)>& wait);

}  // namespace ledcard::net
