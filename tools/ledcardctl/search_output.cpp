#include "search_output.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "display_width.h"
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
  const protocol::DeviceRow row = device.row();
  const int version = device.VersionByte;
  return QJsonObject{
      {QStringLiteral("no"), static_cast<qint64>(device.Number)},
      {QStringLiteral("model"), QString::fromStdString(row.Model)},
      {QStringLiteral("mac"), QString::fromStdString(row.Mac)},
      {QStringLiteral("ip"), QString::fromStdString(row.Ip)},
      {QStringLiteral("mask"), QString::fromStdString(device.MaskText())},
      {QStringLiteral("version"), version},
      {QStringLiteral("addressing"), Addressing(version)},
  };
}

namespace {

template <typename Number>
void AppendNumber(std::string& line, Number number) {
  char digits[24];
  line.append(digits, static_cast<std::size_t>(
                          std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits));
}

enum class ModelCell { Printable, Csv };

// The cells of a row, in column order. Only the model comes from the card as text; the other
// cells are digits, hexadecimal, colons and dots written here, with nothing to escape or quote.
constexpr std::size_t kCells = 7;

void AppendCell(std::string& line, std::size_t cell, const protocol::NewDevice& device,
                ModelCell model) {
  switch (cell) {
    case 0:
      AppendNumber(line, device.Number);
      return;
    case 1:
      if (model == ModelCell::Csv) {
        AppendCsvField(line, device.Model);
      } else {
        AppendPrintable(line, device.Model);
      }
      return;
    case 2:
      if (device.Key.HasMac) AppendMacText(line, device.Key.Mac);
      return;
    case 3:
      if (device.Key.HasIp) AppendDottedText(line, device.Key.Ip);
      return;
    case 4:
      if (device.HasMask) AppendDottedText(line, device.Mask);
      return;
    case 5:
      AppendNumber(line, device.VersionByte);
      return;
    default:
      line += protocol::UsesMacAddressing(device.VersionByte) ? "mac" : "ip";
      return;
  }
}

}  // namespace

void SearchRowWriter::AppendRow(std::string& line, SearchFormat format,
                                const protocol::NewDevice& device) {
  // A fleet's rows are printed as fast as its answers arrive: the cells are written from the
  // reply's bytes straight into one line buffer that serves every row.
  switch (format) {
    case SearchFormat::Table: {
      static constexpr int kWidths[] = {kNumberWidth, kModelWidth, kMacWidth,
                                        kIpWidth,     kIpWidth,    kVersionWidth};
      for (std::size_t i = 0; i < kCells; ++i) {
        const std::size_t start = line.size();
        AppendCell(line, i, device, ModelCell::Printable);
        if (i == kCells - 1) break;
        // Padded by the columns a terminal gives the cell: a Chinese character takes two.
        const int columns = DisplayWidth(std::string_view(line).substr(start));
        line.append(static_cast<std::size_t>(std::max(kWidths[i] - columns, 0)) + 1, ' ');
      }
      return;
    }
    case SearchFormat::Csv:
      for (std::size_t i = 0; i < kCells; ++i) {
        if (i != 0) line += ',';
        AppendCell(line, i, device, ModelCell::Csv);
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
