#pragma once
// The field engineer's view of the wire (-v): every datagram in hex with its decoding, on
// standard error.
#include <QString>

#include "protocol/bytes.h"
#include "protocol/destination.h"

namespace ledcard::ctl {

void TraceSent(const protocol::Destination& destination, ByteView datagram);
void TraceReceived(ByteView datagram);
void TraceIgnored(const QString& why);

}  // namespace ledcard::ctl
