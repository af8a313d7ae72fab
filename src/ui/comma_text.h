#pragma once
// Comma text, as list boxes of this kind have always read it: items are separated by commas,
// and outside double quotes also by blanks and control characters; an item in double quotes
// may hold commas and blanks ("" inside quotes is one quote). Two commas in a row, or a comma
// at the end, give an empty item.
#include <QString>
#include <QStringList>

class QComboBox;

namespace ledcard::ui {

QStringList SplitCommaText(const QString& text);

// Replaces every entry of the box with the items of the text, in order; nothing is chosen
// afterwards.
void FillComboFromCommaText(QComboBox* box, const QString& text);

// "first,first+1,...,last" in decimal.
QString NumbersCommaText(int first, int last);

}  // namespace ledcard::ui
