#include "search_output.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <iterator>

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
  const int version = device.VersionByte;
  return QJsonObject{
      {QStringLiteral("no"), QString::fromStdString(device.Row.Number).toInt()},
      {QStringLiteral("model"), QString::fromStdString(device.Row.Model)},
      {QStringLiteral("mac"), QString::fromStdString(device.Row.Mac)},
      {QStringLiteral("ip"), QString::fromStdString(device.Row.Ip)},
      {QStringLiteral("mask"), QString::fromStdString(device.MaskText)},
      {QStringLiteral("version"), version},
      {QStringLiteral("addressing"), Addressing(version)},
  };
}

std::string SearchRowWriter::FormatRow(SearchFormat format, const protocol::NewDevice& device) {
  std::string line;
  AppendRow(line, format, device);
  return line;
}

void SearchRowWriter::AppendRow(std::string& line, SearchFormat format,
                                const protocol::NewDevice& device) {
  // A fleet's rows are printed as fast as its answers arrive: the cells are appended in place
  // to one line buffer that serves every row.
  const int version = device.VersionByte;
  char versionDigits[4];
  const std::size_t versionLength = static_cast<std::size_t>(
      std::to_chars(std::begin(versionDigits), std::end(versionDigits), version).ptr -
      versionDigits);
  const std::string_view cells[] = {device.Row.Number,
                                    device.Row.Model,
                                    device.Row.Mac,
                                    device.Row.Ip,
                                    device.MaskText,
                                    std::string_view(versionDigits, versionLength),
                                    protocol::UsesMacAddressing(version) ? "mac" : "ip"};
  // Only the model comes from the card as text; the other cells are digits, hexadecimal,
  // colons and dots written here, with nothing to escape or quote.
  constexpr std::size_t kModelCell = 1;
  switch (format) {
    case SearchFormat::Table: {
      static constexpr int kWidths[] = {kNumberWidth, kModelWidth, kMacWidth,
                                        kIpWidth,     kIpWidth,    kVersionWidth};
      for (std::size_t i = 0; i < std::size(cells); ++i) {
        const std::size_t start = line.size();
        if (i == kModelCell) {
          AppendPrintable(line, cells[i]);
        } else {
          line.append(cells[i]);
        }
        if (i == std::size(cells) - 1) break;
        // Padded by characters, not bytes: a Chinese model is three bytes a character.
        const auto characters = static_cast<int>(std::count_if(
            line.begin() + static_cast<std::ptrdiff_t>(start), line.end(),
            [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
        line.append(static_cast<std::size_t>(std::max(kWidths[i] - characters, 0)) + 1, ' ');
      }
      return;
    }
    case SearchFormat::Csv:
      for (std::size_t i = 0; i < std::size(cells); ++i) {
        if (i != 0) line += ',';
        if (i == kModelCell) {
          AppendCsvField(line, cells[i]);
        } else {
          line.append(cells[i]);
        }
      }
      return;
    case SearchFormat::Json:
    case SearchFormat::JsonLines:
      line += CompactJson(RowJson(device)).toStdString();
      return;
  }
}

void SearchRowWriter::Begin() {
  if (format_ == SearchFormat::Table || format_ == SearchFormat::Csv) PrintLine(Header(format_));
}

void SearchRowWriter::Row(const protocol::NewDevice& device) {
  if (format_ == SearchFormat::Json) {
    rows_.append(RowJson(device));
    return;
  }
  line_.clear();
  AppendRow(line_, format_, device);
  line_ += '\n';
  PrintLines(line_);
}

void SearchRowWriter::End() {
  if (format_ == SearchFormat::Json) PrintLine(IndentedJson(rows_));
}

}  // namespace ledcard::ctl
