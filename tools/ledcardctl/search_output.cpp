#include "search_output.h"

#include <QStringList>

#include "text_output.h"

namespace ledcard::ctl {

namespace {

// Widths of the table's columns; a longer model pushes its row out rather than being cut.
constexpr int kNumberWidth = 5;
constexpr int kModelWidth = 16;
constexpr int kMacWidth = 17;
constexpr int kIpWidth = 15;
constexpr int kVersionWidth = 7;

QString Addressing(int versionByte) {
  return protocol::UsesMacAddressing(versionByte) ? QStringLiteral("mac") : QStringLiteral("ip");
}

QString Column(const QString& text, int width) {
  return text.leftJustified(width) + QLatin1Char(' ');
}

QString TableLine(const QStringList& fields) {
  static constexpr int kWidths[] = {kNumberWidth, kModelWidth, kMacWidth,
                                    kIpWidth,     kIpWidth,    kVersionWidth};
  QString line;
  for (int i = 0; i < fields.size(); ++i) {
    line += i < 6 ? Column(fields[i], kWidths[i]) : fields[i];
  }
  return line;
}

}  // namespace

QString SearchRowWriter::Header(SearchFormat format) {
  const QStringList names{QStringLiteral("no"),        QStringLiteral("model"),
                          QStringLiteral("mac"),       QStringLiteral("ip"),
                          QStringLiteral("mask"),      QStringLiteral("version"),
                          QStringLiteral("addressing")};
  switch (format) {
    case SearchFormat::Table:
      return TableLine(names);
    case SearchFormat::Csv:
      return names.join(QLatin1Char(','));
    case SearchFormat::Json:
      return QStringLiteral("[");
  }
  return {};
}

QString SearchRowWriter::FormatRow(SearchFormat format, const protocol::NewDevice& device) {
  const QString number = QString::fromStdString(device.Row.Number);
  const QString model = QString::fromStdString(device.Row.Model);
  const QString mac = QString::fromStdString(device.Row.Mac);
  const QString ip = QString::fromStdString(device.Row.Ip);
  const QString mask = QString::fromStdString(device.Record.MaskText);
  const int version = device.Record.VersionByte;
  switch (format) {
    case SearchFormat::Table:
      return TableLine(
          {number, model, mac, ip, mask, QString::number(version), Addressing(version)});
    case SearchFormat::Csv:
      return QStringList{
          number, CsvField(model), mac, ip, mask, QString::number(version), Addressing(version)}
          .join(QLatin1Char(','));
    case SearchFormat::Json:
      return QStringLiteral(
                 "{\"no\": %1, \"model\": %2, \"mac\": %3, \"ip\": %4, \"mask\": %5, "
                 "\"version\": %6, \"addressing\": %7}")
          .arg(number, JsonString(model), JsonString(mac), JsonString(ip), JsonString(mask),
               QString::number(version), JsonString(Addressing(version)));
  }
  return {};
}

void SearchRowWriter::begin() { PrintLine(Header(format_)); }

void SearchRowWriter::row(const protocol::NewDevice& device) {
  QString line = FormatRow(format_, device);
  // A JSON array written row by row: each row after the first closes the one before.
  if (format_ == SearchFormat::Json && rows_ > 0) line.prepend(QStringLiteral(","));
  ++rows_;
  PrintLine(line);
}

void SearchRowWriter::end() {
  if (format_ == SearchFormat::Json) PrintLine(QStringLiteral("]"));
}

}  // namespace ledcard::ctl
