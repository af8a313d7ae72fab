#pragma once
// The texts this program shows beyond the 107 entries of the language tables: the status line,
// the template and network-log commands, the write to several cards, the refusals of a file or
// a number, and the words that explain a verdict. One row per key, each language side by side;
// texts may carry the placeholders %1, %2, ... that the caller fills in.
#include <span>
#include <string_view>

namespace ledcard::i18n {

struct OwnTextRow {
  std::string_view key;
  std::string_view simplified;
  std::string_view
      traditionalSource;  // traditional characters, turned into text by MakeTraditional
  std::string_view english;
};

std::span<const OwnTextRow> OwnTextRows();

}  // namespace ledcard::i18n
