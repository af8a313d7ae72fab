#pragma once
// Opening the client's endpoint and saying, in terms an operator can act on, why it failed.
#include <QString>
#include <memory>

#include "card_client.h"
#include "command_line.h"

namespace ledcard::ctl {

ClientSettings SettingsFor(const GlobalOptions& global, const QString& localAddress);

// The client bound to its local address and port, or nothing after the reason was printed.
std::unique_ptr<CardClient> OpenClient(const GlobalOptions& global, const QString& localAddress);

void ReportNetworkError(const QString& what);

}  // namespace ledcard::ctl
