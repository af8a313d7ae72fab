/*
 * Keeps up to three language tables, in slots 0 to 2, and answers text lookups from the slot of
 * the language in force. Table lookups give an empty QString until Install has built that slot.
 * OwnText and FieldCaption pass on only the language number, so they do not need an installed
 * table.
 */
#include "i18n/language_state.h"

#include "i18n/core/field_captions.h"
#include "i18n/core/own_texts.h"

namespace ledcard::i18n {

namespace {
constexpr int kColumnGroup = 8;

// Keeps the array index within the three slots: 2 stays 2, while 7 or -1 becomes 0.
int SlotOf(int language) { return language >= 0 && language <= 2 ? language : 0; }
}  // namespace

const TLanguage& LanguageState::Install(int language) {
  lgType_ = SlotOf(language);
  // Assigning to the slot destroys the table it held, so a reference from an earlier Install of
  // the same language must not be kept.
  slots_[static_cast<std::size_t>(lgType_)] = MakeLanguageTable(lgType_);
  return *slots_[static_cast<std::size_t>(lgType_)];
}

const TLanguage* LanguageState::Current() const { return Slot(lgType_); }

const TLanguage* LanguageState::Slot(int language) const {
  if (language < 0 || language > 2) return nullptr;
  return slots_[static_cast<std::size_t>(language)].get();
}

QString LanguageState::GetLgText(int selector, std::string_view key) const {
  const TLanguage* table = Current();
  return table != nullptr ? FromUtf8(table->FindText(selector, key)) : QString();
}

QString LanguageState::TextAt(int group, int position) const {
  const TLanguage* table = Current();
  return table != nullptr ? FromUtf8(table->TextAt(group, position)) : QString();
}

QString LanguageState::MenuText(std::string_view key) const {
  const TLanguage* table = Current();
  return table != nullptr ? FromUtf8(table->MenuText(key)) : QString();
}

QStringList LanguageState::ColumnCaptions(int count) const {
  QStringList captions;
  for (int i = 0; i < count; ++i) captions << TextAt(kColumnGroup, i);
  return captions;
}

QString LanguageState::OwnText(std::string_view key) const {
  return FromUtf8(i18n::OwnText(lgType_, key));
}

QString LanguageState::FieldCaption(std::string_view field) const {
  return FromUtf8(FieldCaptionText(lgType_, field));
}

}  // namespace ledcard::i18n
