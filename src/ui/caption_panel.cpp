/*
 * Paints a caption over a palette-filled background: the setters keep the state and ask for a
 * repaint, and paintEvent draws from it, taking the text colour from textColor_ and the fill from
 * the palette's Window role.
 */
#include "ui/caption_panel.h"

#include <QPainter>

namespace ledcard::ui {

CaptionPanel::CaptionPanel(const QString& objectName, QWidget* parent)
    : QFrame(parent), textColor_(palette().color(QPalette::WindowText)) {
  setObjectName(objectName);
  // Without this, the Window colour that setColors puts in the palette would not be filled behind
  // the text.
  setAutoFillBackground(true);
}

void CaptionPanel::setCaption(const QString& caption) {
  if (caption_ == caption) return;
  caption_ = caption;
  update();
}

void CaptionPanel::setColors(const QColor& text, const QColor& background) {
  textColor_ = text;
  QPalette colours = palette();
  colours.setColor(QPalette::Window, background);
  colours.setColor(QPalette::WindowText, text);
  setPalette(colours);
  update();
}

QColor CaptionPanel::backgroundColor() const { return palette().color(QPalette::Window); }

void CaptionPanel::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  painter.setFont(font());
  painter.setPen(textColor_);
  // Plain text: the blanks in front of every caption are part of the design.
  painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption_);
}

}  // namespace ledcard::ui
