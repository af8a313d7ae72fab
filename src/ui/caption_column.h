#pragma once
// The read-only caption columns beside the panel's controls: one column, no header, grid
// lines, one fixed-height row per control. Painted by the column itself: it looks as a
// one-column table does, without an item view's models, headers and scroll bars to build.
#include <QStringList>
#include <QWidget>

namespace ledcard::ui {

class DesignScale;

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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const int rowHeight_;
  const int columnWidth_;
  QStringList texts_;
};

}  // namespace ledcard::ui
