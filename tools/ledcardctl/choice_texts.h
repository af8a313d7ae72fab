#pragma once
// The English texts of the panel's choices, by field and item index, for the text form of a
// card's block.
#include <QString>
#include <string_view>

namespace ledcard::ctl {

// The entry's English text, or empty text when the index is outside the field's list or the
// field is not a choice.
QString ChoiceText(std::string_view field, int index);

}  // namespace ledcard::ctl
