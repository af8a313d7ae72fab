/*
 * Builds one language's table from the shared rows and answers lookups in it. The constructor of
 * the chosen language runs once over the rows and hands each to AddEntry, which files it under its
 * group; after that the public interface only reads. Lookups by position and by key both go
 * through Group, so a bad group, position or key ends in an empty result, not an error.
 */
#include "i18n/core/language_tables.h"

#include <utility>

#include "i18n/core/language_rows.h"

namespace ledcard::i18n {
namespace {

// Group returns a reference, so the empty list has to outlive the call; one static vector serves
// every group number out of range.
const std::vector<rLgMap>& NoEntries() {
  static const std::vector<rLgMap> empty;
  return empty;
}

// FindText reaches only the groups whose texts are looked up by key; selector 12 stands for the
// DNS mode captions of group 14. -1: not a selector.
int GroupOfSelector(int selector) {
  // Selectors and group numbers are different sets: 12 reaches group 14, while 14 itself gives -1.
  switch (selector) {
    case 5:
    case 9:
    case 10:
    case 11:
    case 15:
    case 16:
      return selector;
    case 12:
      return 14;
    default:
      return -1;
  }
}

std::vector<std::string> SplitCommaText(std::string_view commaText) {
  std::vector<std::string> items;
  if (commaText.empty()) return items;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = commaText.find(',', start);
    // After the last comma the count is far too large and substr cuts it to the rest of the text.
    // "a,,b" gives "a", "" and "b"; a trailing comma leaves an empty last item.
    items.emplace_back(commaText.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return items;
}

const rLgMap* FindInGroup(const std::vector<rLgMap>& entries, std::string_view key) {
  for (const rLgMap& entry : entries) {
    if (entry.Key == key) return &entry;
  }
  return nullptr;
}

}  // namespace

TLanguage::TLanguage() {
  const auto rows = LanguageRows();
  traditionalSources_.reserve(rows.size());
  // Filled in the base constructor because TTraditionalChinese reads the list while it builds its
  // own entries.
  for (const LanguageRow& row : rows) traditionalSources_.emplace_back(row.traditionalSource);
}

const std::vector<rLgMap>& TLanguage::Group(int group) const {
  if (group < 0 || group >= kGroupCount) return NoEntries();
  return groups_[static_cast<std::size_t>(group)];
}

std::string TLanguage::TextAt(int group, int position) const {
  const auto& entries = Group(group);
  // The position counts entries within the group's list; the Index field plays no part.
  if (position < 0 || static_cast<std::size_t>(position) >= entries.size()) return {};
  return entries[static_cast<std::size_t>(position)].Text;
}

std::string TLanguage::FindText(int selector, std::string_view key) const {
  const int group = GroupOfSelector(selector);
  if (group < 0) return {};
  const rLgMap* entry = FindInGroup(Group(group), key);
  return entry ? entry->Text : std::string();
}

std::string TLanguage::MenuText(std::string_view key) const {
  const rLgMap* entry = FindInGroup(Group(1), key);
  return entry ? entry->Text : std::string();
}

std::size_t TLanguage::EntryCount() const {
  std::size_t count = 0;
  for (const auto& entries : groups_) count += entries.size();
  return count;
}

void TLanguage::AddEntry(int group, int index, std::string key, std::string text,
                         std::string_view commaText) {
  if (group < 0 || group >= kGroupCount) return;
  rLgMap entry;
  entry.Index = index;
  entry.Group = group;
  entry.Key = std::move(key);
  entry.Text = std::move(text);
  entry.SubItems = SplitCommaText(commaText);
  groups_[static_cast<std::size_t>(group)].push_back(std::move(entry));
}

TSimpleChinese::TSimpleChinese() {
  for (const LanguageRow& row : LanguageRows()) {
    AddEntry(row.group, row.index, std::string(row.key), std::string(row.simplified));
  }
}

TTraditionalChinese::TTraditionalChinese() {
  const auto rows = LanguageRows();
  const auto& sources = TraditionalSources();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Source i belongs to row i, as the base constructor copied the sources in row order.
    AddEntry(rows[i].group, rows[i].index, std::string(rows[i].key), MakeTraditional(sources[i]));
  }
}

TEnglish::TEnglish() {
  for (const LanguageRow& row : LanguageRows()) {
    const std::string_view key = row.englishKey.empty() ? row.key : row.englishKey;
    AddEntry(row.group, row.index, std::string(key), std::string(row.english));
  }
}

std::unique_ptr<TLanguage> MakeLanguageTable(int language) {
  switch (language) {
    case TraditionalChinese:
      return std::make_unique<TTraditionalChinese>();
    case English:
      return std::make_unique<TEnglish>();
    default:
      return std::make_unique<TSimpleChinese>();
  }
}

}  // namespace ledcard::i18n
