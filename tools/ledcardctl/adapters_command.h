#pragma once
// `ledcardctl adapters`: the host's IPv4 addresses, loopback left out, as tab-separated lines
// under a header or as one JSON array.
#include <QString>
#include <vector>

#include "command_line.h"

namespace ledcard::ctl {

struct AdapterRow {
  QString name;         // the system's name of the interface ("eth0")
  QString description;  // its human-readable name, as the window's adapter list shows it
  QString address;
  QString mask;
  QString mac;  // "00:1A:2B:3C:4D:5E", empty when the interface has none
};

// One row per IPv4 address of each non-loopback interface, in the platform's order.
std::vector<AdapterRow> HostAdapterRows();

int RunAdapters(const AdaptersOptions& options);

}  // namespace ledcard::ctl
