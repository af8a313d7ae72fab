#pragma once
// The numeric edits of the parameter panel take decimal digits only. A validator, not a key
// filter, so that text pasted or dropped into the edit is held to the same rule.
class QLineEdit;

namespace ledcard::ui {

// Any number of digits, no sign, no blanks; an empty edit stays allowed.
void InstallDigitFilter(QLineEdit* edit);

}  // namespace ledcard::ui
