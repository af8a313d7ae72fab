#pragma once
// The rows of a search as a script reads them: an aligned table, CSV or JSON lines written
// row by row as the cards answer, or one JSON array when the search ends.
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

  // One line of the table, of CSV or of JSON lines, or the object of one card in the JSON
  // array, appended to `line`. A JSON object has the keys no, model, mac, ip, mask, version,
  // addressing, in that order; no and version are numbers.
  static void AppendRow(std::string& line, SearchFormat format, const protocol::NewDevice& device);
  static QString Header(SearchFormat format);

 private:
  SearchFormat format_;
  std::string rows_;  // --json: the array's text so far, written at the end
  std::string line_;  // the row being written, its room kept from row to row
};

}  // namespace ledcard::ctl
