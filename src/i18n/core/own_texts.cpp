#include "i18n/core/own_texts.h"

#include <vector>

#include "i18n/core/language_tables.h"
#include "i18n/core/own_text_rows.h"

namespace ledcard::i18n {
namespace {

// Scans the rows in order; `at` receives the row's position and is left untouched when the key is
// unknown.
const OwnTextRow* FindRow(std::string_view key, std::size_t* at = nullptr) {
  const auto rows = OwnTextRows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].key == key) {
      if (at != nullptr) *at = i;
      return &rows[i];
    }
  }
  return nullptr;
}

// Deriving a text costs a pass through ICU; the rows are derived once, on first use.
const std::vector<std::string>& TraditionalTexts() {
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> derived;
    for (const OwnTextRow& row : OwnTextRows())
      derived.push_back(MakeTraditional(row.traditionalSource));
    return derived;
  }();
  return texts;
}

}  // namespace

std::string OwnText(int language, std::string_view key) {
  std::size_t at = 0;
  const OwnTextRow* row = FindRow(key, &at);
  if (row == nullptr) return {};
  switch (language) {
    case TraditionalChinese:
      // The list is built in row order, so the position found in the rows is valid here too.
      return TraditionalTexts()[at];
    case English:
      return std::string(row->english);
    default:
      return std::string(row->simplified);
  }
}

bool IsOwnTextKey(std::string_view key) { return FindRow(key) != nullptr; }

}  // namespace ledcard::i18n
