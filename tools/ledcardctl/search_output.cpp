#include "search_output.h"

#include <QStringList>
#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>

#include "display_width.h"
#include "link/json_text.h"
#include "text_output.h"

namespace ledcard::ctl {

namespace {

// Widths of the table's columns; a longer model pushes its row out rather than being cut.
constexpr int kNumberWidth = 5;
constexpr int kModelWidth = 16;
// Six hexadecimal pairs and five colons make 17 characters.
constexpr int kMacWidth = 17;
// Four numbers of up to three digits and three dots make 15 characters; the mask column uses the
// same width.
constexpr int kIpWidth = 15;
constexpr int kVersionWidth = 7;

// leftJustified pads but does not cut, and the extra space keeps an overlong field apart from the
// next one.
QString Column(const QString& text, int width) {
  return text.leftJustified(width) + QLatin1Char(' ');
}

QString TableLine(const QStringList& fields) {
  static constexpr int kWidths[] = {kNumberWidth, kModelWidth, kMacWidth,
                                    kIpWidth,     kIpWidth,    kVersionWidth};
  QString line;
  for (int i = 0; i < fields.size(); ++i) {
    // Six widths serve seven fields: the last one, addressing, is left unpadded so that the line
    // has no trailing blanks.
    line += i < 6 ? Column(fields[i], kWidths[i]) : fields[i];
  }
  return line;
}

QStringList ColumnNames() {
  return {QStringLiteral("no"),        QStringLiteral("model"), QStringLiteral("mac"),
          QStringLiteral("ip"),        QStringLiteral("mask"),  QStringLiteral("version"),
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
  // The JSON formats have no header line; Begin does not ask for one.
  return {};
}

namespace {

template <typename Number>
void AppendNumber(std::string& line, Number number) {
  char digits[24];
  line.append(digits,
              static_cast<std::size_t>(
                  std::to_chars(std::begin(digits), std::end(digits), number).ptr - digits));
}

enum class ModelCell { Printable, Csv, Json };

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
      switch (model) {
        case ModelCell::Printable:
          AppendPrintable(line, device.Model);
          return;
        case ModelCell::Csv:
          AppendCsvField(line, device.Model);
          return;
        case ModelCell::Json:
          link::AppendJsonString(line, device.Model);
          return;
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

// The JSON keys of the cells, in column order; the cells that are JSON strings.
constexpr const char* kKeys[kCells] = {"no", "model", "mac", "ip", "mask", "version", "addressing"};
constexpr bool kQuoted[kCells] = {false, false, true, true, true, false, true};

// How a row's object is laid out: on one line (JSON lines), or as Qt's indented writer lays out
// an object inside an array.
struct JsonLayout {
  const char* open;
  const char* between;  // after a value that another follows
  const char* colon;
  const char* close;
};
constexpr JsonLayout kOneLine{"{\"", ",\"", "\":", "}"};
constexpr JsonLayout kInArray{"    {\n        \"", ",\n        \"", "\": ", "\n    }"};

// The row's object written straight from the reply's bytes, as the CSV row is: a QJsonObject
// and Qt's writer cost a fleet's burst up to a third of its cards, the receive buffer
// overflowing while the rows were written. The texts other than the model are digits,
// hexadecimal, colons and dots, with nothing to escape.
void AppendJsonRow(std::string& line, const JsonLayout& layout, const protocol::NewDevice& device) {
  for (std::size_t i = 0; i < kCells; ++i) {
    line += i == 0 ? layout.open : layout.between;
    line += kKeys[i];
    line += layout.colon;
    if (kQuoted[i]) line += '"';
    AppendCell(line, i, device, ModelCell::Json);
    if (kQuoted[i]) line += '"';
  }
  line += layout.close;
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
      AppendJsonRow(line, kInArray, device);
      return;
    case SearchFormat::JsonLines:
      AppendJsonRow(line, kOneLine, device);
      return;
  }
}

void SearchRowWriter::Begin() {
  if (format_ == SearchFormat::Table || format_ == SearchFormat::Csv) PrintLine(Header(format_));
}

void SearchRowWriter::Row(const protocol::NewDevice& device) {
  if (format_ == SearchFormat::Json) {
    // One array at the end: the rows wait as text.
    rows_ += rows_.empty() ? "[\n" : ",\n";
    AppendRow(rows_, format_, device);
    return;
  }
  line_.clear();
  AppendRow(line_, format_, device);
  line_ += '\n';
  PrintLines(line_);
}

void SearchRowWriter::End() {
  if (format_ != SearchFormat::Json) return;
  if (rows_.empty()) {
    PrintLine(std::string_view("[]"));
    return;
  }
  rows_ += "\n]";
  PrintLine(rows_);
  rows_.clear();
}

}  // namespace ledcard::ctl
