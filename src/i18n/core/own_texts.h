#pragma once
// Lookup of this program's own texts (own_text_rows.h) in the language in force. The
// Traditional texts are derived from traditional source texts with MakeTraditional, as the
// Traditional table is.
#include <string>
#include <string_view>

namespace ledcard::i18n {

// The UTF-8 text of `key` in `language` (0, 1, 2; anything else is taken as 0); empty for a
// key that is not one of these texts.
std::string OwnText(int language, std::string_view key);
bool IsOwnTextKey(std::string_view key);

}  // namespace ledcard::i18n
