#pragma once
// Windows are designed at 96 dots per inch and multiplied by this factor when created.
#include <QSize>

class QWidget;

namespace ledcard::ui {

// The screen's logical dots per inch divided by 96, for what Qt's own high-DPI scaling does
// not already do: where Qt scales by the device pixel ratio, it reports 96 logical dpi and
// the factor stays 1.0, so a window is never scaled twice. 1.0 when there is no screen.
double ScaleFactor();

// Width and height each multiplied by the factor and rounded to the nearest integer.
QSize Scaled(QSize designed, double factor);

}  // namespace ledcard::ui
