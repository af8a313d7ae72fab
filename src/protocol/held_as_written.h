#pragma once
// What a card would not hold as written: a field whose written value a card reads back as
// something else, or that the write does not carry at all. Such a write could only be
// confirmed against a value the card does not hold, so it is refused before anything is sent.
#include <string_view>

#include "protocol/parameter_set.h"
#include "protocol/result.h"
#include "protocol/status.h"

namespace ledcard::protocol {

// DNS obtained automatically (DnsManual false) with the card's IP set by hand (IpConfigMode
// 0): a card reads a hand-set IP with a hand-set DNS, whatever the configuration byte says.
// ErrorKind::NotHeldAsWritten, field DnsManual.
Status CheckDnsHeldAsWritten(const ParameterSet& values);

// Whether the domain to be written is another than the one the card reported
// (`reportedDomainBytes`, the card's bytes, trimmed; empty when the card reported none).
// Leading and trailing blanks and control characters do not count.
bool DomainChanged(const ParameterSet& values, std::string_view reportedDomainBytes);

// With the server given by IP the write carries no domain, and the card keeps its own: a
// domain changed from the card's is refused (NotHeldAsWritten, field ServerDomain), one
// longer than the domain frame holds as DomainTooLong. With the server given by domain the
// domain is written, and DomainBytesToWrite says whether it can be.
Status CheckDomainHeldAsWritten(const ParameterSet& values, std::string_view reportedDomainBytes);

}  // namespace ledcard::protocol
