#include "ui/caption_column.h"

#include <QHeaderView>

#include "ui/design_scale.h"

namespace ledcard::ui {

CaptionColumn::CaptionColumn(const QString& objectName, int rows, const DesignScale& scale,
                             QWidget* parent)
    : QTableWidget(rows, 1, parent) {
  setObjectName(objectName);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(scale.px(kRowHeight));
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setColumnWidth(0, scale.px(kColumnWidth));
  setShowGrid(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionMode(QAbstractItemView::NoSelection);
  setFocusPolicy(Qt::NoFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setFrameShape(QFrame::NoFrame);
  setWordWrap(false);
  for (int row = 0; row < rows; ++row) {
    auto* item = new QTableWidgetItem();
    item->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, item);
  }
}

void CaptionColumn::setRowText(int row, const QString& text) {
  if (QTableWidgetItem* cell = item(row, 0)) cell->setText(text);
}

QString CaptionColumn::rowText(int row) const {
  const QTableWidgetItem* cell = item(row, 0);
  return cell != nullptr ? cell->text() : QString();
}

QStringList CaptionColumn::rowTexts() const {
  QStringList texts;
  for (int row = 0; row < rowCount(); ++row) texts << rowText(row);
  return texts;
}

}  // namespace ledcard::ui
