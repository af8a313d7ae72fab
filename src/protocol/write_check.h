#pragma once
// What a confirming reply says about a write: every field the write carried, read back as a
// card stores it, against what the card reports.
#include <string>
#include <vector>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"

namespace ledcard::protocol {

struct FieldDifference {
  std::string field;     // the ParameterSet field: "PixelHeight", "CardIP", "IpConfigMode" ...
  std::string written;   // display forms: decimal numbers, dotted addresses, the choice index
  std::string reported;  // as a number, true / false, the domain as UTF-8 text
  bool missing = false;  // the reply did not carry the field
  bool operator==(const FieldDifference&) const = default;
};

// Every field the write carried that the reply does not report as it reads back: the display
// block field by field, card IP, mask, gateway, server IP, port, the configuration byte's
// parts (IpConfigMode and ServerByDomain as a card reads them, DnsManual as it was asked:
// the reading rule that forces a hand-set DNS with a hand-set IP must not hide an automatic DNS
// the card does not hold), DNS, and the domain
// when the request carried it. A coded choice whose written value reads back as "keep the
// card's value" is not compared. A written field the reply lacks is a difference (Missing), so
// a reply carrying none of them confirms nothing. `written` is the block given to
// BuildWriteRequest; a block it refuses compares as nothing confirmed.
std::vector<FieldDifference> WriteDifferences(const ParameterSet& written, bool carriedDomain,
                                              const ParameterReply& reply);

// The same for a card found again after the write: when the write switched it to DHCP, its
// address, mask and gateway (and its DNS server, unless that is set by hand) are the DHCP
// server's to choose, so those fields are taken as it reports them.
std::vector<FieldDifference> FoundAgainDifferences(const ParameterSet& written, bool carriedDomain,
                                                   const ParameterReply& reply);

}  // namespace ledcard::protocol
