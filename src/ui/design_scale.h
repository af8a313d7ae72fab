#pragma once
// Sizes and fonts of a window designed at 96 dots per inch, turned into this screen's pixels.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QStringList>

namespace ledcard::ui {

class DesignScale {
 public:
  explicit DesignScale(double factor = 1.0) : factor_(factor > 0 ? factor : 1.0) {}

  double factor() const { return factor_; }
  int px(int designed) const;
  QSize size(int width, int height) const;
  QRect rect(int x, int y, int width, int height) const;
  // A font of the given families (the first one the platform has wins; otherwise the
  // platform's own fallback) at a character height in designed pixels.
  QFont font(const QStringList& families, int pixelHeight, bool bold = false) const;

 private:
  double factor_;
};

// The families the windows are designed with, in the order they are tried.
QStringList SansSerifFamilies();  // "MS Sans Serif"
// "微软雅黑", with a CJK fallback that Linux distributions ship.
QStringList YaHeiFamilies();
// "MS Sans Serif" where it exists, else a face no wider than it.
QStringList NarrowSansSerifFamilies();

}  // namespace ledcard::ui
