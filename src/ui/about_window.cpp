/*
 * Shows a small modal box with an icon, a rights line and a version line at fixed, scaled
 * positions. The constructor builds everything but the rights text, which setRightsLine supplies
 * separately. The OK button and a left click on the window's own surface both end in accept().
 */
#include "ui/about_window.h"

#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include "ui/design_scale.h"
#include "ui/panel_colors.h"
#include "ui/resources.h"

namespace ledcard::ui {

namespace {

// The geometry must already be scaled, and the parent owns the label. Plain text keeps characters
// such as < in a caption from being read as markup.
QLabel* FixedLabel(QWidget* parent, const char* name, QRect geometry) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(geometry);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(false);
  // A click on a label belongs to the label, not to the window behind it.
  label->setAttribute(Qt::WA_NoMousePropagation);
  return label;
}

void SetTextColor(QLabel* label, const QColor& color) {
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, color);
  label->setPalette(colours);
}

}  // namespace

TForm2::TForm2(const DesignScale& scale, const QString& appVersionText, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("Form2"));
  RegisterResources();
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // The button inherits this font; the two text lines replace it with their own.
  setFont(scale.font(YaHeiFamilies(), 13));
  setFixedSize(scale.size(kClientWidth, kClientHeight));
  setModal(true);

  Image1_ = FixedLabel(this, "Image1", scale.rect(46, 30, 35, 33));
  Image1_->setPixmap(QIcon(QStringLiteral(":/ledcard/icon.png")).pixmap(Image1_->size()));
  Image1_->setAlignment(Qt::AlignCenter);

  // The two lines have a fixed size; where the designed face is missing, a narrow one keeps
  // the rights line inside it.
  const QFont lineFont = scale.font(NarrowSansSerifFamilies(), 13);
  lbVersion_ = FixedLabel(this, "lbVersion", scale.rect(108, 26, 149, 22));
  lbVersion_->setFont(lineFont);
  SetTextColor(lbVersion_, colors::Blue());

  lbVerNo_ = FixedLabel(this, "lbVerNo", scale.rect(131, 63, 112, 22));
  lbVerNo_->setFont(lineFont);
  SetTextColor(lbVerNo_, colors::Fuchsia());
  lbVerNo_->setText(QStringLiteral("Version   ") + appVersionText);

  Button1_ = new QPushButton(QStringLiteral("OK"), this);
  Button1_->setObjectName(QStringLiteral("Button1"));
  Button1_->setGeometry(scale.rect(189, 106, 97, 25));
  Button1_->setDefault(true);
  connect(Button1_, &QPushButton::clicked, this, &TForm2::Button1Click);
}

// The label does not wrap, so a text wider than its designed 149 pixels is cut off.
void TForm2::setRightsLine(const QString& text) { lbVersion_->setText(text); }

QString TForm2::RightsSuffix() { return QStringLiteral(" 2025"); }

void TForm2::Button1Click() { accept(); }

void TForm2::FormClick() { accept(); }

void TForm2::showEvent(QShowEvent* event) {
  // Centred on the screen, not on the window that opened it.
  if (const QScreen* screen = this->screen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // The move() above marks the dialog as explicitly placed, so the base handler does not position
  // it over its parent.
  QDialog::showEvent(event);
}

// Acts on release, not on press: a press that is dragged off the window and let go outside rect()
// leaves it open. Other buttons go to the base class.
void TForm2::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
    FormClick();
    return;
  }
  QDialog::mouseReleaseEvent(event);
}

}  // namespace ledcard::ui
