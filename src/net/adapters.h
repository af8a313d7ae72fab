#pragma once
// The host's IPv4 addresses, one record per address of each non-loopback interface.
#include <vector>

#include "net/core/adapter_text.h"

namespace ledcard::net {

struct AdapterEnumeration {
  std::vector<TAdapterInfo> Records;
  bool Failed = false;  // the platform reported no interface or an error; the caller shows
                        // i18n::kAdapterEnumerationFailedMessage
};

AdapterEnumeration EnumerateAdapters();

}  // namespace ledcard::net
