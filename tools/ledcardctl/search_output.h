#pragma once
// The rows of a search as a script reads them: an aligned table, CSV or a JSON array, written
// row by row as the cards answer.
#include <QString>

#include "command_line.h"
#include "protocol/discovery.h"

namespace ledcard::ctl {

class SearchRowWriter {
 public:
  explicit SearchRowWriter(SearchFormat format) : format_(format) {}
  void begin();
  void row(const protocol::NewDevice& device);
  void end();

  // One row without the framing of its format (no comma between JSON objects).
  static QString FormatRow(SearchFormat format, const protocol::NewDevice& device);
  static QString Header(SearchFormat format);

 private:
  SearchFormat format_;
  int rows_ = 0;
};

}  // namespace ledcard::ctl
