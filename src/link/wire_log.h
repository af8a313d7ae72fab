#pragma once
// The field engineer's view of the wire: one datagram as a one-line decoding followed by its
// bytes in hex, one frame per line ("A1 code length | payload | FF"), bytes that belong to no
// frame on lines of their own. Used by `ledcard-sim -v` and by the client's `-v`.
//
//   read by MAC 02:4C:43:00:00:01 (10 bytes)
//     A1 44 06 | 02 4C 43 00 00 01 | FF
#include <QByteArray>
#include <QString>

namespace ledcard::link {

// The decoding names what the datagram is: search request, read by IP, read by MAC <mac>,
// write request (IP or MAC addressing, size, card IP, ...), discovery reply (model, mac, ip,
// mask, version), parameter reply (ip, mac, ...), or unknown. Requests are told by their
// exact form; other datagrams as the tool routes them (protocol::Classify). A card's texts
// (model, domain) are quoted with their control characters as \xHH. Lines end in "\n" except
// the last.
QString WireLogText(const QByteArray& datagram);

}  // namespace ledcard::link
