#pragma once
// The host's own IPv4 address, for binding the endpoint.
#include <QString>
#include <functional>

namespace ledcard::net {

// True for every address of 127.0.0.0/8.
bool IsLoopbackText(const QString& address);

// The host name's addresses, last one first as the resolver lists them; but a loopback
// address (Debian resolves its own name to 127.0.1.1) is never the answer while the host has
// a non-loopback IPv4 address. Empty text when nothing can be found.
QString LookupLocalAddress();

// While the address is loopback, looks it up again, at most seven lookups in all, waiting
// between them; returns the last result. Empty text is not retried. Lookup and wait are
// injectable so tests need not sleep.
QString RetryWhileLoopback(QString address, const std::function<QString()>& lookup,
                           const std::function<void(int ms)>& wait);

}  // namespace ledcard::net
