#include "ui/color_contrast.h"

#include <algorithm>
#include <cmath>

namespace ledcard::ui {

namespace {

double LinearChannel(double srgb) {
  return srgb <= 0.04045 ? srgb / 12.92 : std::pow((srgb + 0.055) / 1.055, 2.4);
}

QColor Blend(const QColor& from, const QColor& to, double toShare) {
  const auto mix = [toShare](int a, int b) {
    return static_cast<int>(std::lround(a + (b - a) * toShare));
  };
  return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()),
                mix(from.blue(), to.blue()));
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
  const QColor rgb = colour.toRgb();
  return 0.2126 * LinearChannel(rgb.redF()) + 0.7152 * LinearChannel(rgb.greenF()) +
         0.0722 * LinearChannel(rgb.blueF());
}

double ContrastRatio(const QColor& first, const QColor& second) {
  const double a = RelativeLuminance(first);
  const double b = RelativeLuminance(second);
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableBackground(const QColor& background, const QColor& text, double ratio) {
  if (ContrastRatio(background, text) >= ratio) return background.toRgb();
  const double textLuminance = RelativeLuminance(text);
  const bool towardBlack = (textLuminance + 0.05) / 0.05 >= 1.05 / (textLuminance + 0.05);
  const QColor extreme = towardBlack ? QColor(0, 0, 0) : QColor(255, 255, 255);
  // The luminance the background must reach, below the text's or above it.
  const double wanted =
      towardBlack ? (textLuminance + 0.05) / ratio - 0.05 : ratio * (textLuminance + 0.05) - 0.05;
  const auto farEnough = [&](const QColor& colour) {
    const double luminance = RelativeLuminance(colour);
    return towardBlack ? luminance <= wanted : luminance >= wanted;
  };
  // Along the blend toward the extreme every channel moves one way, so the luminance does too:
  // the smallest share that gets far enough is found by halving.
  double low = 0.0;
  double high = 1.0;
  for (int step = 0; step < 16; ++step) {
    const double middle = (low + high) / 2;
    if (farEnough(Blend(background, extreme, middle))) {
      high = middle;
    } else {
      low = middle;
    }
  }
  // Rounding to whole channel values can leave the blend a hair short of the ratio.
  QColor blended = Blend(background, extreme, high);
  while (ContrastRatio(blended, text) < ratio && high < 1.0) {
    high = std::min(1.0, high + 1.0 / 512);
    blended = Blend(background, extreme, high);
  }
  return blended;
}

}  // namespace ledcard::ui
