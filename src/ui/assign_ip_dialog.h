#pragma once
// Asks for the one IPv4 address a search is aimed at instead of the broadcast address. Made
// once and reused, so the fields keep the last input for the rest of the run.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ledcard::ui {

class TformAssignIP : public QDialog {
  Q_OBJECT
 public:
  explicit TformAssignIP(QWidget* parent = nullptr);

  // The four fields, trimmed and joined by "." when the dialog was closed with OK; empty when
  // it was closed any other way. Not validated: the destination is resolved when sent.
  QString targetIp() const { return targetIp_; }

 public Q_SLOTS:
  void Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Label1_;
  QLineEdit* edtIP_[4];
  QPushButton* Button1_;
  QString targetIp_;
};

}  // namespace ledcard::ui
