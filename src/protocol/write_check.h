#pragma once
// What a confirming reply says about a write: every field the write carried, as the card
// reports it back once it has stored the write, against what the reply carried.
#include <string>
#include <vector>

#include "protocol/parameter_reply.h"
#include "protocol/parameter_set.h"

namespace ledcard::protocol {

struct FieldDifference {
  std::string Field;     // the ParameterSet field: "PixelHeight", "CardIP", ...
  std::string Written;   // display form of the value written
  std::string Reported;  // display form of what the reply carried; empty when Missing
  bool Missing = false;  // the reply did not carry the field
  bool operator==(const FieldDifference&) const = default;
};

// Every difference between the write and the reply; none means the card holds the write.
std::vector<FieldDifference> CompareWritten(const ParameterSet& written, bool carriedDomain,
                                            const ParameterReply& reply);

}  // namespace ledcard::protocol
