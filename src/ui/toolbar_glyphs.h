#pragma once
// The 24 x 24 pictures on the three toolbar buttons, drawn rather than shipped.
#include <QIcon>

namespace ledcard::ui {

QIcon SearchGlyph();   // a magnifying glass
QIcon SubmitGlyph();   // an arrow into a card
QIcon RefreshGlyph();  // a circular arrow

}  // namespace ledcard::ui
