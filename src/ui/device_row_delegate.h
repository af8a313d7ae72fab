#pragma once
// Paints the rows of a device list: rows that are not selected in their own text colour
// (fuchsia for the first, third, fifth ... row, the list's blue for the others) on the list's
// white; the selected row in the highlight text colour on the highlight, whether the list has
// the focus or not, so that it reads the same in an active and an inactive window.
#include <QColor>
#include <QPalette>
#include <QStyledItemDelegate>

namespace ledcard::ui {

struct RowColors {
  QColor text;
  QColor background;
  bool operator==(const RowColors&) const = default;
};

// The colours of one row of a list whose own palette is `list`. The highlight is darkened (or
// lightened) where the platform's pair would not reach a readable contrast.
RowColors DeviceRowColors(int row, bool selected, const QPalette& list);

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
