#pragma once
// The words a screen reader says for a field whose caption the window paints itself: a label
// over the caption's place that paints nothing and takes no click, whose text is the caption
// and whose buddy is the field. Qt reports a field as "labelled by" a label beside it (of the
// same parent) whose buddy it is; a combo box on Linux gives its current entry as its name, so
// that relation is how its caption is heard.
#include <QLabel>

namespace ledcard::ui {

class FieldLabel : public QLabel {
  Q_OBJECT
 public:
  // Over `area` of the field's parent, naming `field`.
  FieldLabel(QWidget* field, const QRect& area);

  // Plain text: an "&" is a character of the caption, not the mark of an access key.
  void setCaption(const QString& caption);
  QString caption() const { return caption_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString caption_;
};

}  // namespace ledcard::ui
