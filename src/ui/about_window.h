#pragma once
// TForm2, the About window: the program's icon, the rights line and the version. A new one
// is made for every showing, so it always carries the current language.
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace ledcard::ui {

class DesignScale;

class TForm2 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kClientWidth = 306;  // designed pixels
  static constexpr int kClientHeight = 150;

  // FormCreate: sized by the scale, the version line set from the version text.
  TForm2(const DesignScale& scale, const QString& appVersionText, QWidget* parent = nullptr);

  void setRightsLine(const QString& text);
  // Follows the rights text of the language tables.
  static QString RightsSuffix();

 public Q_SLOTS:
  void Button1Click();
  // A click on the window outside its controls closes it like the button.
  void FormClick();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  QLabel* Image1_;
  QLabel* lbVersion_;
  QLabel* lbVerNo_;
  QPushButton* Button1_;
};

}  // namespace ledcard::ui
