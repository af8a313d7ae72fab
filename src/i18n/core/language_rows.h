#pragma once
// The 107 rows behind the three language tables: one row per entry, the same group, index
// and key in every table, and the text of each language side by side.
#include <span>
#include <string_view>

namespace ledcard::i18n {

struct LanguageRow {
  int group;
  int index;
  std::string_view key;
  std::string_view englishKey;  // empty: the English table uses `key` as well
  std::string_view simplified;
  std::string_view
      traditionalSource;  // traditional characters, turned into table text by MakeTraditional
  std::string_view english;
};

// In table order: group 0 first, group 16 last, each group in position order.
std::span<const LanguageRow> LanguageRows();

}  // namespace ledcard::i18n
