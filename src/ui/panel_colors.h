#pragma once
// The colours of the main window's blocks. Where the design names a system colour, the
// palette's counterpart stands in for it.
#include <QColor>
#include <QPalette>

namespace ledcard::ui::colors {

inline QColor Blue() { return QColor(0, 0, 255); }
inline QColor Maroon() { return QColor(128, 0, 0); }
inline QColor Cream() { return QColor(255, 251, 240); }
inline QColor White() { return QColor(255, 255, 255); }
inline QColor Silver() { return QColor(192, 192, 192); }
inline QColor Fuchsia() { return QColor(255, 0, 255); }
// Text of a disabled edit on silver: the platform's grey (Fusion's is 190, 190, 190) all but
// vanishes there; this reads at 5.7:1 and is still lighter than an enabled edit's black.
inline QColor DisabledTextOnSilver() { return QColor(64, 64, 64); }
// Windows' default inactive-caption gradient colour; no palette role matches it.
inline QColor GradientInactiveCaption() { return QColor(215, 228, 242); }
inline QColor ButtonFace(const QPalette& palette) { return palette.color(QPalette::Button); }
inline QColor MenuColor(const QPalette& palette) { return palette.color(QPalette::Window); }
inline QColor MenuHighlight(const QPalette& palette) {
  return palette.color(QPalette::Active, QPalette::Highlight);
}

}  // namespace ledcard::ui::colors
