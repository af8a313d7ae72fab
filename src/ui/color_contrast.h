#pragma once
// Contrast of text on its background as the Web Content Accessibility Guidelines measure it:
// (L1 + 0.05) / (L2 + 0.05) of the lighter and the darker colour's relative luminance, from
// 1 (the same) to 21 (black on white). Text is readable from 4.5 on.
#include <QColor>

namespace ledcard::ui {

inline constexpr double kReadableContrast = 4.5;

double RelativeLuminance(const QColor& colour);
double ContrastRatio(const QColor& first, const QColor& second);

// The background as it is when the text already reaches `ratio` on it; otherwise moved toward
// black or white (whichever lies farther from the text) just far enough that it does. Keeps the
// platform's highlight where it is readable and darkens a pale one (Fusion's blue, Windows'
// menu highlight) under white text.
QColor ReadableBackground(const QColor& background, const QColor& text,
                          double ratio = kReadableContrast);

}  // namespace ledcard::ui
