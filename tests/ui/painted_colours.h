#pragma once
// What a widget or a delegate really painted: the two colours that cover most of a picture.
// Text drawn large and bold has a solid inside, so in a picture of one text on its background
// the most common colour is the background and the next one the text's own colour (the
// antialiased edges spread over many colours of a few pixels each).
#include <QColor>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <utility>
#include <vector>

namespace ledcard::ui::testing {

struct PaintedColours {
  QColor background;
  QColor text;
};

inline PaintedColours MostCommonColours(const QImage& picture) {
  QHash<QRgb, int> counts;
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < rgb.height(); ++y) {
    for (int x = 0; x < rgb.width(); ++x) ++counts[rgb.pixel(x, y)];
  }
  std::vector<std::pair<int, QRgb>> ranked;
  for (auto it = counts.cbegin(); it != counts.cend(); ++it)
    ranked.emplace_back(it.value(), it.key());
  std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a > b; });
  PaintedColours colours;
  if (!ranked.empty()) colours.background = QColor(ranked[0].second);
  if (ranked.size() > 1) colours.text = QColor(ranked[1].second);
  return colours;
}

}  // namespace ledcard::ui::testing
