/*
 * Collects an address in four separate fields and hands it over as one dotted text. The
 * constructor fills in the starting values once, each show clears the previous result but not the
 * fields, and only Button1Click sets a new result.
 */
#include "ui/assign_ip_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

#include "ui/scale_factor.h"

namespace ledcard::ui {
namespace {

constexpr QSize kDesignedSize(371, 168);

}  // namespace

TformAssignIP::TformAssignIP(QWidget* parent)
    : QDialog(parent),
      Label1_(new QLabel(QString::fromUtf8("输入指定的IP地址："), this)),
      Button1_(new QPushButton(QStringLiteral("OK"), this)) {
  setObjectName(QStringLiteral("formAssignIP"));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowTitle(QString::fromUtf8("指定IP地址搜索设备"));
  Label1_->setObjectName(QStringLiteral("Label1"));
  Button1_->setObjectName(QStringLiteral("Button1"));
  connect(Button1_, &QPushButton::clicked, this, &TformAssignIP::Button1Click);

  const char* const defaults[] = {"192", "168", "1", "100"};
  auto* fields = new QHBoxLayout;
  for (int i = 0; i < 4; ++i) {
    edtIP_[i] = new QLineEdit(QString::fromLatin1(defaults[i]), this);
    edtIP_[i]->setObjectName(QStringLiteral("edtIP%1").arg(i + 1));
    fields->addWidget(edtIP_[i]);
  }
  // The fields first, left to right, then the button, as the operator types an address.
  for (int i = 0; i < 3; ++i) setTabOrder(edtIP_[i], edtIP_[i + 1]);
  setTabOrder(edtIP_[3], Button1_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Button1_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1_);
  layout->addLayout(fields);
  layout->addStretch(1);
  layout->addLayout(buttons);
  // Overrides the size the layout would ask for; the stretches above take up the spare room.
  setFixedSize(Scaled(kDesignedSize, ScaleFactor()));
}

void TformAssignIP::showEvent(QShowEvent* event) {
  // Clearing here is what leaves targetIp() empty after Escape or the close button, even if an
  // earlier showing ended with OK.
  targetIp_.clear();
  QDialog::showEvent(event);
  // Ready for typing: the first field has the focus with its text selected.
  edtIP_[0]->setFocus(Qt::TabFocusReason);
  edtIP_[0]->selectAll();
}

void TformAssignIP::Button1Click() {
  QStringList parts;
  for (const QLineEdit* field : edtIP_) parts << field->text().trimmed();
  targetIp_ = parts.join(QLatin1Char('.'));
  accept();
}

}  // namespace ledcard::ui
