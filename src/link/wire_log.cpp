#include "link/wire_log.h"

#include <QStringList>

#include "common/qt_bytes.h"
#include "protocol/bytes.h"
#include "protocol/classify.h"
#include "protocol/discovery.h"
#include "protocol/frames.h"
#include "protocol/parameter_reply.h"
#include "protocol/printable_text.h"

namespace ledcard::link {

namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

QString HexBytes(ByteView bytes) {
  QString text;
  // Two digits and a blank for each byte, so the text grows without reallocating.
  text.reserve(static_cast<qsizetype>(bytes.size() * 3));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += QLatin1Char(' ');
    text += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
  }
  return text;
}

// Any code counts here: the log shows foreign frames as frames too.
bool AnyFrameAt(ByteView datagram, std::size_t position) {
  // The smallest frame has four bytes: three of head, no content, and the end byte. The test comes
  // first because the code is read at position + 1. Callers must keep position below the size, or
  // the unsigned subtraction would wrap.
  return datagram.size() - position >= 4 &&
         protocol::IsFrameAt(datagram, position, datagram[position + 1]);
}

// Walks the datagram once and gathers bytes that belong to no frame into runs. With two stray
// bytes before a frame of content length 1, the scan reaches position 2, writes bytes 0 and 1 as
// "not a frame", writes the frame, and goes on at 2 + 1 + 4 = 7.
QStringList HexLines(ByteView datagram) {
  QStringList lines;
  std::size_t position = 0;
  std::size_t otherStart = 0;
  auto flushOther = [&](std::size_t end) {
    // An empty run adds no line, as between two frames that follow each other directly.
    if (end > otherStart) {
      lines.append(QStringLiteral("  not a frame: ") +
                   HexBytes(datagram.subspan(otherStart, end - otherStart)));
    }
  };
  while (position < datagram.size()) {
    if (AnyFrameAt(datagram, position)) {
      flushOther(position);
      const std::size_t length = datagram[position + 2];
      lines.append(
          QStringLiteral("  ") + HexBytes(datagram.subspan(position, 3)) + QStringLiteral(" | ") +
          (length == 0 ? QString()
                       : HexBytes(datagram.subspan(position + 3, length)) + QStringLiteral(" | ")) +
          QStringLiteral("FF"));
      // Three head bytes, the content and the end byte. otherStart must move along, or the next
      // run would repeat this frame's bytes.
      position += length + 4;
      otherStart = position;
    } else {
      // Moves on by a single byte, so a frame that begins anywhere after stray bytes is still
      // found.
      ++position;
    }
  }
  // Writes the bytes after the last frame, or the whole datagram when it holds no frame.
  flushOther(datagram.size());
  return lines;
}

// A card's text in quotes, its control characters escaped as the other outputs escape them:
// the log is read in a terminal (ledcardctl -v, ledcard-sim -v) and in the network log window.
QString Quoted(const std::string& text) {
  return QLatin1Char('"') + Text(protocol::EscapedControls(text)) + QLatin1Char('"');
}

QString Address(const Ipv4& address) { return Text(DottedText(address)); }

QString WriteLine(const protocol::DecodedWrite& write, std::size_t size) {
  const protocol::ParameterSet& v = write.Values;
  QStringList parts;
  parts.append(write.MacAddressing
                   ? QStringLiteral("MAC addressing %1").arg(Text(MacText(write.SelectMac)))
                   : QStringLiteral("IP addressing"));
  parts.append(QStringLiteral("%1 bytes").arg(size));
  parts.append(QStringLiteral("card IP %1").arg(Address(v.CardIP)));
  parts.append(QStringLiteral("mask %1").arg(Address(v.SubnetMask)));
  parts.append(QStringLiteral("gateway %1").arg(Address(v.Gateway)));
  parts.append(QStringLiteral("server %1:%2").arg(Address(v.ServerAddress)).arg(v.ServerPort));
  // The domain is the one value here that a write may lack; the other parts are always listed.
  if (write.CarriesDomain) parts.append(QStringLiteral("domain ") + Quoted(v.ServerDomain));
  parts.append(QStringLiteral("DNS %1").arg(Address(v.DnsServer)));
  parts.append(QStringLiteral("target MAC %1").arg(Text(MacText(write.TargetMac))));
  parts.append(QStringLiteral("%1x%2").arg(v.PixelWidth).arg(v.PixelHeight));
  return QStringLiteral("write request (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Fields the reply did not carry are left out.
QString DiscoveryLine(ByteView datagram) {
  const protocol::DiscoveryFields f = protocol::DecodeDiscoveryFields(datagram);
  QStringList parts;
  if (!f.Model.empty()) parts.append(QStringLiteral("model ") + Quoted(f.Model));
  if (!f.MacText.empty()) parts.append(QStringLiteral("mac ") + Text(f.MacText));
  if (!f.IpText.empty()) parts.append(QStringLiteral("ip ") + Text(f.IpText));
  if (!f.MaskText.empty()) parts.append(QStringLiteral("mask ") + Text(f.MaskText));
  parts.append(QStringLiteral("version %1").arg(f.Version));
  parts.append(QStringLiteral("%1 bytes").arg(datagram.size()));
  return QStringLiteral("discovery reply (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString ParameterLine(const protocol::ParameterReply& r, std::size_t size) {
  QStringList parts;
  if (r.CardIP) parts.append(QStringLiteral("ip ") + Address(*r.CardIP));
  if (r.CardMac) parts.append(QStringLiteral("mac ") + Text(MacText(*r.CardMac)));
  if (r.SubnetMask) parts.append(QStringLiteral("mask ") + Address(*r.SubnetMask));
  if (r.Gateway) parts.append(QStringLiteral("gateway ") + Address(*r.Gateway));
  // Address and port come in separate frames, so one may be there without the other; the missing
  // half is shown as "?".
  if (r.ServerAddress || r.ServerPort) {
    parts.append(QStringLiteral("server %1:%2")
                     .arg(r.ServerAddress ? Address(*r.ServerAddress) : QStringLiteral("?"),
                          r.ServerPort ? QString::number(*r.ServerPort) : QStringLiteral("?")));
  }
  if (r.ServerDomain) parts.append(QStringLiteral("domain ") + Quoted(r.ServerDomain->text()));
  if (r.Config) {
    parts.append(
        r.Config->TwoByteForm
            ? QStringLiteral("configuration in two-byte form")
            : QStringLiteral("configuration 0x%1").arg(r.Config->Byte, 2, 16, QLatin1Char('0')));
  }
  if (r.DnsServer) parts.append(QStringLiteral("DNS ") + Address(*r.DnsServer));
  if (r.FirmwareVersion) parts.append(QStringLiteral("version %1").arg(*r.FirmwareVersion));
  if (r.Display)
    parts.append(QStringLiteral("%1x%2").arg(r.Display->PixelWidth).arg(r.Display->PixelHeight));
  // The frame count and the size are always given, so even a reply with none of the fields above
  // gets a meaningful line.
  parts.append(QStringLiteral("%1 frames, %2 bytes").arg(r.FrameOrder.size()).arg(size));
  return QStringLiteral("parameter reply (") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString DecodingLine(ByteView datagram) {
  using protocol::CardRequestKind;
  const protocol::CardRequest request = protocol::ClassifyCardRequest(datagram);
  const QString size = QStringLiteral(" (%1 bytes)").arg(datagram.size());
  switch (request.kind) {
    case CardRequestKind::Search:
      return QStringLiteral("search request") + size;
    case CardRequestKind::ReadByIp:
      return QStringLiteral("read by IP") + size;
    case CardRequestKind::ReadByMac:
      return QStringLiteral("read by MAC ") + Text(MacText(request.mac)) + size;
    case CardRequestKind::Write:
      // Relies on the classifier having filled `write` for this kind.
      return WriteLine(*request.write, datagram.size());
    // No request, so the datagram goes on to be tried as a reply below.
    case CardRequestKind::Unknown:
      break;
  }
  switch (protocol::Classify(datagram)) {
    case protocol::DatagramKind::DiscoveryReply:
      // Routed to the discovery decoder, but worth a name only when it said something.
      if (protocol::DecodeDiscoveryFields(datagram) == protocol::DiscoveryFields{}) break;
      return DiscoveryLine(datagram);
    case protocol::DatagramKind::ParameterReply:
      return ParameterLine(protocol::DecodeParameterReply(datagram), datagram.size());
    case protocol::DatagramKind::Nothing:
      break;
  }
  return QStringLiteral("unknown (%1 bytes)").arg(datagram.size());
}

}  // namespace

QString WireLogText(const QByteArray& datagram) {
  const ByteView bytes = ViewOf(datagram);
  QStringList lines = HexLines(bytes);
  // The decoded line goes in front of the hex lines. An empty datagram has no hex lines, so its
  // text is this line alone.
  lines.prepend(DecodingLine(bytes));
  return lines.join(QLatin1Char('\n'));
}

}  // namespace ledcard::link
