#pragma once
// The read-only caption columns beside the panel's controls: one column, no header, grid
// lines, one fixed-height row per control. Painted by the column itself: it looks as a
// one-column table does, without an item view's models, headers and scroll bars to build.
// Each row that names a control has a label of its own over it, for screen readers: one
// accessible item per caption, labelling its control.
#include <QStringList>
#include <QWidget>
#include <vector>

namespace ledcard::ui {

class DesignScale;
class FieldLabel;

class CaptionColumn : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 18;  // designed pixels
  static constexpr int kColumnWidth = 125;

  CaptionColumn(const QString& objectName, int rows, const DesignScale& scale, QWidget* parent);

  int rowCount() const { return static_cast<int>(texts_.size()); }
  int rowHeight() const { return rowHeight_; }
  int columnWidth() const { return columnWidth_; }
  void setRowText(int row, const QString& text);
  QString rowText(int row) const;
  QStringList rowTexts() const { return texts_; }
  // The row's caption names `control`, a widget beside the column (of the same parent).
  void labelRow(int row, QWidget* control);
  // The label of a row; nullptr for a row that names no control.
  FieldLabel* rowLabel(int row) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const int rowHeight_;
  const int columnWidth_;
  QStringList texts_;
  std::vector<FieldLabel*> labels_;
};

}  // namespace ledcard::ui
