#include "adapters_command.h"

#include <QStringList>

#include "exit_status.h"
#include "i18n/core/language_tables.h"
#include "net/adapters.h"
#include "text_output.h"

namespace ledcard::ctl {

int RunAdapters() {
  const net::AdapterEnumeration enumeration = net::EnumerateAdapters();
  if (enumeration.Failed) {
    PrintErrorLine(
        QString::fromUtf8(i18n::kAdapterEnumerationFailedMessage.data(),
                          static_cast<qsizetype>(i18n::kAdapterEnumerationFailedMessage.size())));
    return kExitNetworkError;
  }
  for (const net::TAdapterInfo& record : enumeration.Records) {
    PrintLine(QStringList{QString::number(record.Id), QString::fromStdString(record.Description),
                          QString::fromStdString(record.IpAddress),
                          QString::fromStdString(record.Mac)}
                  .join(QLatin1Char('\t')));
  }
  return kExitDone;
}

}  // namespace ledcard::ctl
