#pragma once
// The local address the client binds: the one given with --local, or else the host's only
// non-loopback IPv4 address. With several there is no safe guess, so the operator is asked.
#include <QString>
#include <vector>

#include "net/core/adapter_text.h"
#include "protocol/result.h"

namespace ledcard::ctl {

// A usage error (ErrorKind::Usage) that lists the candidates when there is not exactly one.
Result<QString> ChooseLocalAddress(const QString& given,
                                   const std::vector<net::TAdapterInfo>& adapters);

}  // namespace ledcard::ctl
