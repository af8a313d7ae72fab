#pragma once
// A datagram sent from a socket bound to every address, but leaving from one address of the
// host's: a card of a fleet on one socket answers from its own IP, as a real card does.
#include <QByteArray>
#include <QHostAddress>
#include <QtGlobal>

namespace ledcard::sim {

// The bytes sent, or -1 (with errno set) when the system refuses, or where it cannot be done.
qint64 SendFromAddress(qintptr socket, const QByteArray& datagram, const QHostAddress& to,
                       quint16 port, const QHostAddress& from);

}  // namespace ledcard::sim
