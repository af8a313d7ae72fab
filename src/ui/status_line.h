#pragma once
// The line under the parameter panel and the device list that says what the tool is doing and
// how it ended. Two lines of text at most; the whole text is also its tooltip.
#include <QLabel>

namespace ledcard::ui {

class DesignScale;

class StatusLine : public QLabel {
  Q_OBJECT
 public:
  static constexpr int kDesignedHeight = 32;  // designed pixels: two lines of the window's font

  StatusLine(QWidget* parent, const DesignScale& scale);

  void setStatus(const QString& text);
  QString status() const { return text(); }
};

}  // namespace ledcard::ui
