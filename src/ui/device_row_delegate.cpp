#include "ui/device_row_delegate.h"

#include <QApplication>
#include <QPainter>

#include "ui/panel_colors.h"

namespace ledcard::ui {

RowColors DeviceRowColors(int row, bool selected, const QColor& listText,
                          const QColor& listBackground, const QColor& menuHighlight) {
  RowColors colours{listText, listBackground};
  if (row % 2 == 0) colours.text = colors::Fuchsia();
  if (selected) colours.background = menuHighlight;
  return colours;
}

RowColors DeviceRowDelegate::lvModListCustomDrawItem(const QStyleOptionViewItem& option,
                                                     const QModelIndex& index) const {
  const QWidget* view = option.widget;
  const QPalette palette = view != nullptr ? view->palette() : option.palette;
  return DeviceRowColors(index.row(), (option.state & QStyle::State_Selected) != 0,
                         palette.color(QPalette::Text), palette.color(QPalette::Base),
                         colors::MenuHighlight(palette));
}

void DeviceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  QStyleOptionViewItem item = option;
  initStyleOption(&item, index);
  const RowColors colours = lvModListCustomDrawItem(option, index);
  painter->fillRect(option.rect, colours.background);
  item.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
  item.backgroundBrush = Qt::NoBrush;
  item.palette.setColor(QPalette::Text, colours.text);
  item.palette.setColor(QPalette::WindowText, colours.text);
  const QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &item, painter, option.widget);
}

}  // namespace ledcard::ui
