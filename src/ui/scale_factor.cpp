/*
 * Turns the primary screen's logical dpi into a scale factor and applies such factors to sizes;
 * 144 dpi gives 1.5.
 */
#include "ui/scale_factor.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace ledcard::ui {

double ScaleFactor() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 1.0;
  const double dpi = screen->logicalDotsPerInchX();
  // Written as a negation so that NaN, like zero or a negative value, falls back to 1.0.
  if (!(dpi > 0)) return 1.0;
  return dpi / 96.0;
}

QSize Scaled(QSize designed, double factor) {
  return QSize(static_cast<int>(std::lround(designed.width() * factor)),
               static_cast<int>(std::lround(designed.height() * factor)));
}

}  // namespace ledcard::ui
