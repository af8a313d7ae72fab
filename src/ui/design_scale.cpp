#include "ui/design_scale.h"

#include <algorithm>
#include <cmath>

namespace ledcard::ui {

int DesignScale::px(int designed) const {
  // Halves round away from zero: 10 at a factor of 1.25 is 12.5 and gives 13.
  return static_cast<int>(std::lround(designed * factor_));
}

QSize DesignScale::size(int width, int height) const { return QSize(px(width), px(height)); }

// Position and size are rounded separately, so edges can differ by a pixel: at 1.5, x 1 and width
// 1 both give 2, ending at 4, while px(2) is 3.
QRect DesignScale::rect(int x, int y, int width, int height) const {
  return QRect(px(x), px(y), px(width), px(height));
}

QFont DesignScale::font(const QStringList& families, int pixelHeight, bool bold) const {
  QFont font;
  font.setFamilies(families);
  // Qt accepts only pixel sizes above zero, and a small height can round to 0.
  font.setPixelSize(std::max(1, px(pixelHeight)));
  font.setBold(bold);
  return font;
}

// Qt takes the first family of a list that the system has, and falls back to its own choice.
QStringList SansSerifFamilies() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")};
}

QStringList NarrowSansSerifFamilies() {
  return {QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
          QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed"),
          QStringLiteral("WenQuanYi Micro Hei")};
}

QStringList YaHeiFamilies() {
  return {QStringLiteral("Microsoft YaHei"), QString::fromUtf8("微软雅黑"),
          QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
}

}  // namespace ledcard::ui
