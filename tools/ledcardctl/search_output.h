#pragma once
// The rows of a search as a script reads them: an aligned table, CSV or JSON lines written
// row by row as the cards answer, or one JSON array when the search ends.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <string>

#include "command_line.h"
#include "protocol/discovery.h"

namespace ledcard::ctl {

class SearchRowWriter {
 public:
  explicit SearchRowWriter(SearchFormat format) : format_(format) {}
  void Begin();
  void Row(const protocol::NewDevice& device);
  void End();

  // The keys no, model, mac, ip, mask, version, addressing; no and version are numbers.
  static QJsonObject RowJson(const protocol::NewDevice& device);
  // One line of the table, of CSV or of JSON lines, appended to `line`.
  static void AppendRow(std::string& line, SearchFormat format, const protocol::NewDevice& device);
  static QString Header(SearchFormat format);

 private:
  SearchFormat format_;
  QJsonArray rows_;   // --json: written at the end
  std::string line_;  // the row being written, its room kept from row to row
};

}  // namespace ledcard::ctl
