#pragma once
// The read-only caption columns beside the panel's controls: one column, no header, grid
// lines, one fixed-height row per control.
#include <QStringList>
#include <QTableWidget>

namespace ledcard::ui {

class DesignScale;

class CaptionColumn : public QTableWidget {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 18;  // designed pixels
  static constexpr int kColumnWidth = 125;

  CaptionColumn(const QString& objectName, int rows, const DesignScale& scale, QWidget* parent);

  void setRowText(int row, const QString& text);
  QString rowText(int row) const;
  QStringList rowTexts() const;
};

}  // namespace ledcard::ui
