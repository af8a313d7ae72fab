#pragma once
// The destination text of a request as an IPv4 address.
#include <QHostAddress>
#include <QString>

#include "protocol/result.h"

namespace ledcard::net {

// Dotted IPv4 text is taken as it is; "LOCALHOST" in any letter case is 127.0.0.1; any other
// text is looked up as a host name and its first IPv4 address is used. The name lookup blocks
// the calling thread, as sending a request to a typed host name always has; it is the only
// blocking lookup of the endpoint and lives here alone. IPv6 literals are refused without a
// lookup, since the endpoint speaks IPv4 only. The error (ErrorKind::Unresolved) says why not,
// naming the text.
Result<QHostAddress> ResolveHost(const QString& host);

}  // namespace ledcard::net
