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

QStringList ColumnNames() {
  return {QStringLiteral("no"),      QStringLiteral("model"), QStringLiteral("mac"),
          QStringLiteral("ip"),      QStringLiteral("mask"),  QStringLiteral("version"),
          QStringLiteral("addressing")};
}

}  // namespace

QString SearchRowWriter::Header(SearchFormat format) {
  switch (format) {
    case SearchFormat::Table:
      return TableLine(ColumnNames());
    case SearchFormat::Csv:
      return ColumnNames().join(QLatin1Char(','));
    case SearchFormat::Json:
    case SearchFormat::JsonLines:
      break;
  }
  return {};
}

QJsonObject SearchRowWriter::RowJson(const protocol::NewDevice& device) {
  const int version = device.Record.VersionByte;
  return QJsonObject{
      {QStringLiteral("no"), QString::fromStdString(device.Row.Number).toInt()},
      {QStringLiteral("model"), QString::fromStdString(device.Row.Model)},
      {QStringLiteral("mac"), QString::fromStdString(device.Row.Mac)},
      {QStringLiteral("ip"), QString::fromStdString(device.Row.Ip)},
      {QStringLiteral("mask"), QString::fromStdString(device.Record.MaskText)},
      {QStringLiteral("version"), version},
      {QStringLiteral("addressing"), Addressing(version)},
  };
}

QString SearchRowWriter::FormatRow(SearchFormat format, const protocol::NewDevice& device) {
  const QStringList cells{QString::fromStdString(device.Row.Number),
                          QString::fromStdString(device.Row.Model),
                          QString::fromStdString(device.Row.Mac),
                          QString::fromStdString(device.Row.Ip),
                          QString::fromStdString(device.Record.MaskText),
                          QString::number(device.Record.VersionByte),
                          Addressing(device.Record.VersionByte)};
  switch (format) {
    case SearchFormat::Table: {
      QStringList printable;
      for (const QString& cell : cells) printable.push_back(Printable(cell));
      return TableLine(printable);
    }
    case SearchFormat::Csv: {
      QStringList fields;
      for (const QString& cell : cells) fields.push_back(CsvField(cell));
      return fields.join(QLatin1Char(','));
    }
    case SearchFormat::Json:
    case SearchFormat::JsonLines:
      break;
  }
  return CompactJson(RowJson(device));
}

void SearchRowWriter::begin() {
  if (format_ == SearchFormat::Table || format_ == SearchFormat::Csv) PrintLine(Header(format_));
}

void SearchRowWriter::row(const protocol::NewDevice& device) {
  if (format_ == SearchFormat::Json) {
    rows_.append(RowJson(device));
    return;
  }
  PrintLine(FormatRow(format_, device));
}

void SearchRowWriter::end() {
  if (format_ == SearchFormat::Json) PrintLine(IndentedJson(rows_));
}

}  // namespace ledcard::ctl
