#pragma once
// The caption the operator sees beside the control of each field of a parameter block, so
// that a message names a field ("Pixels Height differs") in the language in force. Fields are
// named as in ParameterSet ("PixelHeight", "CardIP", "ServerDomain", ...).
#include <span>
#include <string>
#include <string_view>

namespace ledcard::i18n {

struct FieldCaption {
  std::string_view field;  // the ParameterSet member
  std::string_view key;    // a key of the language tables, or one of this program's own texts
};

// Every field of a parameter block, in the order of the parameter panel.
std::span<const FieldCaption> FieldCaptions();

// The caption key of a field; empty for a name that is no field.
std::string_view FieldCaptionKey(std::string_view field);

// The caption of a field in `language` (0, 1, 2), without the blanks that indent a panel's
// caption; empty for a name that is no field.
std::string FieldCaptionText(int language, std::string_view field);

// The text of a key of either table in `language`: this program's own texts, then the 107
// entries of the language tables (the first entry of that key); trimmed of blanks.
std::string CaptionText(int language, std::string_view key);

}  // namespace ledcard::i18n
