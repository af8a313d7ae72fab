#include "ui/device_row_delegate.h"

#include <QApplication>
#include <QPainter>

#include "ui/color_contrast.h"
#include "ui/panel_colors.h"

namespace ledcard::ui {

RowColors DeviceRowColors(int row, bool selected, const QPalette& list) {
  if (selected) {
    const QColor text = list.color(QPalette::Active, QPalette::HighlightedText);
    return {text, ReadableBackground(colors::MenuHighlight(list), text)};
  }
  const QColor text =
      row % 2 == 0 ? colors::Fuchsia() : list.color(QPalette::Active, QPalette::Text);
  return {text, list.color(QPalette::Active, QPalette::Base)};
}

RowColors DeviceRowDelegate::lvModListCustomDrawItem(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  const QWidget* view = option.widget;
  return DeviceRowColors(index.row(), (option.state & QStyle::State_Selected) != 0,
                         view != nullptr ? view->palette() : option.palette);
}

void DeviceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const RowColors colours = lvModListCustomDrawItem(option, index);
  painter->fillRect(option.rect, colours.background);
  // The style would paint a selected or focused row in its own colours, and those of an
  // inactive window differ; the row is drawn as a plain one in the colours chosen above.
  item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  item.backgroundBrush = Qt::NoBrush;
  item.palette.setColor(QPalette::Text, colours.text);
  item.palette.setColor(QPalette::WindowText, colours.text);
  const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);
}

}  // namespace ledcard::ui
