#pragma once
// Paints the rows of a device list in their own text colour (fuchsia for the first, third,
// fifth ... row, blue for the others), the selected row on the menu-highlight colour.
#include <QColor>
#include <QStyledItemDelegate>

namespace ledcard::ui {

struct RowColors {
  QColor text;
  QColor background;
  bool operator==(const RowColors&) const = default;
};

// `listText` is the list's own text colour, `listBackground` its own background.
RowColors DeviceRowColors(int row, bool selected, const QColor& listText,
                          const QColor& listBackground, const QColor& menuHighlight);

class DeviceRowDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // lvModListCustomDrawItem: the colours of the row about to be painted.
  RowColors lvModListCustomDrawItem(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
};

}  // namespace ledcard::ui
