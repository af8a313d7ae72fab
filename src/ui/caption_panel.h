#pragma once
// A panel that draws a one-line caption at its left edge, vertically centred, behind any
// controls it holds: the section headers and the labelled rows of the main window.
#include <QColor>
#include <QFrame>
#include <QString>

namespace ledcard::ui {

class CaptionPanel : public QFrame {
  Q_OBJECT
 public:
  CaptionPanel(const QString& objectName, QWidget* parent);

  // Drawn as given: leading blanks indent it.
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }

  void setColors(const QColor& text, const QColor& background);
  QColor textColor() const { return textColor_; }
  QColor backgroundColor() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
  QColor textColor_;
};

}  // namespace ledcard::ui
