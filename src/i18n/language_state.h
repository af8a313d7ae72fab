#pragma once
// The language in force and the table of each language as it was last built. Every text the
// windows and messages show is looked up here.
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <string_view>

#include "common/qt_bytes.h"
#include "i18n/core/language_tables.h"

namespace ledcard::i18n {

class LanguageState {
 public:
  int LgType() const { return lgType_; }
  // Makes the language current and builds its table anew in its slot; the other slots stay.
  // Anything but 0, 1 or 2 is taken as 0.
  const TLanguage& Install(int language);
  // The table of the language in force; nullptr until that language has been installed.
  const TLanguage* Current() const;
  const TLanguage* Slot(int language) const;

  // FindText of the current table; the empty text before any table is installed.
  QString GetLgText(int selector, std::string_view key) const;
  QString TextAt(int group, int position) const;
  QString MenuText(std::string_view key) const;
  // Group 8, the columns of a device list: the first `count` positions.
  QStringList ColumnCaptions(int count) const;

  // This program's own texts in the language in force (i18n/core/own_texts.h); empty for a
  // key that is none of them.
  QString OwnText(std::string_view key) const;
  // The caption of a ParameterSet field ("PixelHeight") in the language in force.
  QString FieldCaption(std::string_view field) const;

 private:
  int lgType_ = SimplifiedChinese;
  std::array<std::unique_ptr<TLanguage>, 3> slots_;
};

using ledcard::FromUtf8;

}  // namespace ledcard::i18n
