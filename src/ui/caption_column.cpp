#include "ui/caption_column.h"

#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

#include "ui/design_scale.h"
#include "ui/field_label.h"

namespace ledcard::ui {

CaptionColumn::CaptionColumn(const QString& objectName, int rows, const DesignScale& scale,
                             QWidget* parent)
    : QWidget(parent),
      rowHeight_(scale.px(kRowHeight)),
      columnWidth_(scale.px(kColumnWidth)),
      texts_(rows > 0 ? rows : 0),
      labels_(static_cast<std::size_t>(texts_.size()), nullptr) {
  setObjectName(objectName);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::NoFocus);
}

void CaptionColumn::setRowText(int row, const QString& text) {
  if (row < 0 || row >= rowCount() || texts_[row] == text) return;
  texts_[row] = text;
  if (FieldLabel* label = labels_[static_cast<std::size_t>(row)]) label->setCaption(text.trimmed());
  update(0, row * rowHeight_, columnWidth_, rowHeight_);
}

void CaptionColumn::labelRow(int row, QWidget* control) {
  if (row < 0 || row >= rowCount() || control->parentWidget() != parentWidget()) return;
  FieldLabel*& label = labels_[static_cast<std::size_t>(row)];
  delete label;
  const QRect cell(geometry().x(), geometry().y() + row * rowHeight_, columnWidth_, rowHeight_);
  label = new FieldLabel(control, cell);
  label->setCaption(texts_[row].trimmed());
}

FieldLabel* CaptionColumn::rowLabel(int row) const {
  return row >= 0 && row < rowCount() ? labels_[static_cast<std::size_t>(row)] : nullptr;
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
