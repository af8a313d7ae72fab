/*
 * Paints the toolbar icons with vector calls. Each glyph function hands a painting routine to
 * Draw, which runs it once per resolution and collects the pictures in one QIcon.
 */
#include "ui/toolbar_glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace ledcard::ui {

namespace {

constexpr int kGlyphSize = 24;

// The routine works in 24 x 24 coordinates; the painter's scale maps them to 24 or 48 pixels. It
// runs twice, so it must paint the same picture each time.
QIcon Draw(const std::function<void(QPainter&)>& draw) {
  QIcon icon;
  // Drawn at two resolutions so that a scaled screen gets a sharp picture.
  for (int scale : {1, 2}) {
    QPixmap pixmap(kGlyphSize * scale, kGlyphSize * scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    // Painting has to end before the pixmap is shared with the icon.
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace

QIcon SearchGlyph() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(30, 80, 160), 2.5));
    p.setBrush(QColor(200, 225, 255));
    p.drawEllipse(QRectF(3, 3, 12, 12));
    // The handle is painted after the lens, so its round end covers the rim.
    p.setPen(QPen(QColor(90, 60, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
  });
}

QIcon SubmitGlyph() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    p.setBrush(QColor(60, 160, 60));
    p.drawRoundedRect(QRectF(3, 13, 18, 8), 1.5, 1.5);
    // The arrow's tip at y = 12 stops just above the card, whose top edge is at 13.
    QPainterPath arrow;
    arrow.moveTo(12, 12);
    arrow.lineTo(6, 6);
    arrow.lineTo(10, 6);
    arrow.lineTo(10, 1.5);
    arrow.lineTo(14, 1.5);
    arrow.lineTo(14, 6);
    arrow.lineTo(18, 6);
    arrow.closeSubpath();
    p.setBrush(QColor(30, 90, 200));
    p.drawPath(arrow);
  });
}

QIcon RefreshGlyph() {
  return Draw([](QPainter& p) {
    p.setPen(QPen(QColor(30, 130, 60), 3, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. The arc
    // runs from 60 to 340 degrees, and the arrowhead sits at its 60-degree end.
    p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(16.5, 1.5);
    head.lineTo(21.5, 6.5);
    head.lineTo(14.5, 8.5);
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 130, 60));
    p.drawPath(head);
  });
}

}  // namespace ledcard::ui
