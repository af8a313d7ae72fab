#include "block_text.h"

#include <QList>
#include <QPair>

#include "choice_texts.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

using Lines = QList<QPair<QString, QString>>;

// "3 (1/4  B)"; an index outside its list says so instead of naming an entry.
QString Choice(const char* field, int index) {
  // ChoiceText returns empty text for an index it has no entry for, so an odd index from a card
  // still prints as a number instead of failing.
  const QString text = ChoiceText(field, index);
  if (text.isEmpty()) return QStringLiteral("%1 (not in the list)").arg(index);
  // The text goes in with the last arg call, so a percent sign inside it cannot be taken for a
  // place marker.
  return QStringLiteral("%1 (%2)").arg(index).arg(text);
}

// A coded choice whose byte matched none of the listed codes has no index at all.
QString CodedChoice(const char* field, const std::optional<int>& index) {
  if (!index) return QStringLiteral("none (the card's byte is none of the listed codes)");
  return Choice(field, *index);
}

// ChoiceText expects 1 for true and 0 for false; which of the two texts stands first in the
// language table is settled there, not here.
QString Flag(const char* field, bool value) {
  return QStringLiteral("%1 (%2)").arg(value ? QStringLiteral("true") : QStringLiteral("false"),
                                       ChoiceText(field, value ? 1 : 0));
}

// Takes the display part as a whole: the reply holds it as one optional, so its fields are printed
// together or not at all. Sizes are plain numbers, and the four optional indexes go through
// CodedChoice, which copes with a missing one.
void AddDisplay(Lines& lines, const protocol::DisplayParameters& d) {
  lines.append({QStringLiteral("PixelWidth"), QString::number(d.PixelWidth)});
  lines.append({QStringLiteral("PixelHeight"), QString::number(d.PixelHeight)});
  lines.append({QStringLiteral("PixelColor"), Choice("PixelColor", d.PixelColor)});
  lines.append({QStringLiteral("ScanModeIndex"), Choice("ScanModeIndex", d.ScanModeIndex)});
  lines.append({QStringLiteral("DayBrightness"), Choice("DayBrightness", d.DayBrightness)});
  lines.append({QStringLiteral("NightBrightness"), Choice("NightBrightness", d.NightBrightness)});
  lines.append({QStringLiteral("OESignal"), Choice("OESignal", d.OESignal)});
  lines.append({QStringLiteral("DataBit"), Choice("DataBit", d.DataBit)});
  lines.append({QStringLiteral("DisplayContent"), Choice("DisplayContent", d.DisplayContent)});
  lines.append({QStringLiteral("ClockFrequency"), Choice("ClockFrequency", d.ClockFrequency)});
  lines.append({QStringLiteral("RowOrder"), Choice("RowOrder", d.RowOrder)});
  lines.append({QStringLiteral("EmptyDisplay"), Choice("EmptyDisplay", d.EmptyDisplay)});
  lines.append({QStringLiteral("CommInterface"), CodedChoice("CommInterface", d.CommInterface)});
  lines.append({QStringLiteral("BaudRate"), CodedChoice("BaudRate", d.BaudRate)});
  lines.append({QStringLiteral("NetSpeed"), CodedChoice("NetSpeed", d.NetSpeed)});
  lines.append(
      {QStringLiteral("DisplayConversion"), CodedChoice("DisplayConversion", d.DisplayConversion)});
  lines.append({QStringLiteral("Rs485Address"), Choice("Rs485Address", d.Rs485Address)});
}

}  // namespace

QStringList ParameterLines(const protocol::ParameterReply& reply) {
  // ParameterSet's field order, so that the text and the JSON list the fields alike.
  Lines lines;
  if (reply.Display) AddDisplay(lines, *reply.Display);
  if (reply.CardIP) lines.append({QStringLiteral("CardIP"), Dotted(*reply.CardIP)});
  if (reply.SubnetMask) lines.append({QStringLiteral("SubnetMask"), Dotted(*reply.SubnetMask)});
  if (reply.Gateway) lines.append({QStringLiteral("Gateway"), Dotted(*reply.Gateway)});
  if (reply.ServerAddress) {
    lines.append({QStringLiteral("ServerAddress"), Dotted(*reply.ServerAddress)});
  }
  if (reply.ServerPort)
    lines.append({QStringLiteral("ServerPort"), QString::number(*reply.ServerPort)});
  if (reply.ServerDomain) {
    // The domain comes from the network: shown with its control characters escaped.
    lines.append({QStringLiteral("ServerDomain"),
                  Printable(QString::fromStdString(reply.ServerDomain->text()))});
  }
  if (reply.DnsServer) lines.append({QStringLiteral("DnsServer"), Dotted(*reply.DnsServer)});
  if (reply.Config) {
    if (!reply.Config->TwoByteForm) {
      lines.append(
          {QStringLiteral("IpConfigMode"), Choice("IpConfigMode", reply.Config->IpConfigMode)});
      lines.append({QStringLiteral("DnsManual"), Flag("DnsManual", reply.Config->DnsManual)});
    }
    lines.append(
        {QStringLiteral("ServerByDomain"), Flag("ServerByDomain", reply.Config->ServerByDomain)});
  }
  if (reply.CardMac) {
    lines.append({QStringLiteral("CardMac"), QString::fromStdString(MacText(*reply.CardMac))});
  }
  if (reply.FirmwareVersion) {
    lines.append({QStringLiteral("FirmwareVersion"), QString::number(*reply.FirmwareVersion)});
  }
  if (reply.InternalCode) {
    lines.append(
        {QStringLiteral("InternalCode"),
         QStringLiteral("%1 (decimal %2)")
             .arg(QString::fromStdString(protocol::InternalCodeHexText(*reply.InternalCode)),
                  QString::fromStdString(protocol::InternalCodeDecText(*reply.InternalCode)))});
  }

  qsizetype width = 0;
  for (const auto& line : lines) width = std::max(width, line.first.size() + 1);
  QStringList out;
  for (const auto& [field, value] : lines) {
    out.push_back((field + QLatin1Char(':')).leftJustified(width + 1) + value);
  }
  return out;
}

}  // namespace ledcard::ctl
