#include "ui/field_label.h"

namespace ledcard::ui {

FieldLabel::FieldLabel(QWidget* field, const QRect& area) : QLabel(field->parentWidget()) {
  setObjectName(field->objectName() + QStringLiteral("_label"));
  setTextFormat(Qt::PlainText);
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFocusPolicy(Qt::NoFocus);
  setGeometry(area);
  setBuddy(field);
}

void FieldLabel::setCaption(const QString& caption) {
  caption_ = caption;
  // With a buddy, a label reads "&" as an access key's mark; doubled it stays a character.
  QString text = caption;
  setText(text.replace(QLatin1Char('&'), QStringLiteral("&&")));
}

// The caption is painted where it stands already (a caption column's row, a panel's caption,
// a radio button's text).
void FieldLabel::paintEvent(QPaintEvent*) {}

}  // namespace ledcard::ui
