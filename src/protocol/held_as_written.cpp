#include "protocol/held_as_written.h"

#include <string>

#include "protocol/card_text.h"

namespace ledcard::protocol {

namespace {

constexpr int kManualConfiguration = 0;

}  // namespace

Status CheckDnsHeldAsWritten(const ParameterSet& values) {
  if (values.DnsManual || values.IpConfigMode != kManualConfiguration) return Status::Done();
  return Error{ErrorKind::NotHeldAsWritten, "DnsManual",
               "DnsManual=false (DNS obtained automatically) cannot be written with the card's IP "
               "set by hand (IpConfigMode=0): the card reports a hand-set DNS then; give "
               "DnsManual=true, or IpConfigMode=1 (DHCP)"};
}

bool DomainChanged(const ParameterSet& values, std::string_view reportedDomainBytes) {
  const std::string reported = CardTextToUtf8(TrimmedControlAndBlanks(reportedDomainBytes));
  return TrimmedControlAndBlanks(values.ServerDomain) != TrimmedControlAndBlanks(reported);
}

Status CheckDomainHeldAsWritten(const ParameterSet& values, std::string_view reportedDomainBytes) {
  if (values.ServerByDomain || !DomainChanged(values, reportedDomainBytes)) return Status::Done();
  if (Result<std::string_view> bytes = DomainBytesToWrite(values);
      !bytes && bytes.error().kind == ErrorKind::DomainTooLong) {
    return bytes.error();
  }
  return Error{ErrorKind::NotHeldAsWritten, "ServerDomain",
               "ServerDomain is written only with the server given by domain "
               "(ServerByDomain=true); with the server given by IP the card keeps the domain it "
               "reports: give ServerByDomain=true, or leave ServerDomain as the card reports it"};
}

}  // namespace ledcard::protocol
