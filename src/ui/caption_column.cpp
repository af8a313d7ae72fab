#include "ui/caption_column.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "ui/design_scale.h"

namespace ledcard::ui {

CaptionColumn::CaptionColumn(const QString& objectName, int rows, const DesignScale& scale,
                             QWidget* parent)
    : QWidget(parent),
      rowHeight_(scale.px(kRowHeight)),
      columnWidth_(scale.px(kColumnWidth)),
      texts_(rows > 0 ? rows : 0) {
  setObjectName(objectName);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void CaptionColumn::setRowText(int row, const QString& text) {
  if (row < 0 || row >= rowCount() || texts_[row] == text) return;
  texts_[row] = text;
  // A screen reader reads the column's captions as its name, as it read a table's cells.
  QStringList shown = texts_;
  shown.removeAll(QString());
  setAccessibleName(shown.join(QStringLiteral(", ")));
  update(0, row * rowHeight_, columnWidth_, rowHeight_);
}

QString CaptionColumn::rowText(int row) const {
  return row >= 0 && row < rowCount() ? texts_[row] : QString();
}

// As a table draws its cells: the grid line on each cell's right and bottom edge, inside the
// cell; the text left-aligned and centred in what the line leaves, elided on the right.
void CaptionColumn::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  QStyleOption option;
  option.initFrom(this);
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const QFontMetrics metrics = fontMetrics();
  const int lastX = columnWidth_ - 1;

  painter.setPen(palette().color(QPalette::Text));
  for (int row = 0; row < rowCount(); ++row) {
    const QRect cell(0, row * rowHeight_, columnWidth_ - 1, rowHeight_ - 1);
    if (!event->rect().intersects(cell.adjusted(0, 0, 1, 1)) || texts_[row].isEmpty()) continue;
    const QRect text = cell.adjusted(margin, 0, -margin, 0);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(texts_[row], Qt::ElideRight, text.width()));
  }
  if (rowCount() == 0) return;
  painter.setPen(QPen(grid, 0));
  const int bottom = rowCount() * rowHeight_ - 1;
  for (int row = 0; row < rowCount(); ++row) {
    const int y = (row + 1) * rowHeight_ - 1;
    painter.drawLine(0, y, lastX, y);
  }
  painter.drawLine(lastX, 0, lastX, bottom);
}

}  // namespace ledcard::ui
