#include "ui/caption_column.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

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
// cell; the text in what the line leaves.
void CaptionColumn::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // Each caption drawn by the style as an item view's cell, so that its place, eliding and
  // colour are the table's to the pixel, on a scaled screen too.
  QStyleOptionViewItem cell;
  cell.initFrom(this);
  cell.state &= ~QStyle::State_HasFocus;
  cell.font = font();
  cell.fontMetrics = fontMetrics();
  cell.features = QStyleOptionViewItem::HasDisplay;
  cell.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
  cell.textElideMode = Qt::ElideRight;
  const QColor grid = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &cell, this)));
  for (int row = 0; row < rowCount(); ++row) {
    cell.rect = QRect(0, row * rowHeight_, columnWidth_ - 1, rowHeight_ - 1);
    if (texts_[row].isEmpty() || !event->rect().intersects(cell.rect.adjusted(0, 0, 1, 1))) {
      continue;
    }
    cell.text = texts_[row];
    style()->drawControl(QStyle::CE_ItemViewItem, &cell, &painter, this);
  }
  if (rowCount() == 0) return;
  // Lines one logical pixel wide, filled as a table fills them, so that they scale with a
  // scaled screen as its lines do.
  for (int row = 0; row < rowCount(); ++row) {
    painter.fillRect(QRect(0, (row + 1) * rowHeight_ - 1, columnWidth_, 1), grid);
  }
  painter.fillRect(QRect(columnWidth_ - 1, 0, 1, rowCount() * rowHeight_), grid);
}

}  // namespace ledcard::ui
