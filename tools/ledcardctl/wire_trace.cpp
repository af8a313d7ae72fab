#include "wire_trace.h"

#include <QByteArray>

#include "common/qt_bytes.h"
#include "link/wire_log.h"
#include "text_output.h"

namespace ledcard::ctl {

void TraceSent(const protocol::Destination& destination, ByteView datagram) {
  // The broadcast mark carries its own leading space, so other destinations leave no double gap.
  PrintErrorLine(QStringLiteral("-> %1:%2%3 %4")
                     .arg(QString::fromStdString(destination.host))
                     .arg(destination.port)
                     .arg(destination.broadcast ? QStringLiteral(" (broadcast)") : QString(),
                          link::WireLogText(ToQByteArray(datagram))));
}

void TraceReceived(ByteView datagram) {
  PrintErrorLine(QStringLiteral("<- ") + link::WireLogText(ToQByteArray(datagram)));
}

// The reason may quote what a datagram carried.
void TraceIgnored(const QString& why) {
  PrintErrorLine(QStringLiteral("   ignored: ") + Printable(why));
}

}  // namespace ledcard::ctl
