#pragma once
// A framed group of exclusive choices laid out in columns, with at most one chosen and
// possibly none. Choosing an entry, by the operator or by code, emits clicked() once; setting
// the entry that is already chosen, or clearing the choice, emits nothing.
#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace ledcard::ui {

class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& objectName, int columns, QWidget* parent);

  // Replaces the entries' texts in place when the count is unchanged (the chosen entry stays
  // chosen); otherwise rebuilds the entries with none chosen.
  void setItems(const QStringList& texts);
  QStringList items() const;
  int count() const { return static_cast<int>(buttons_.size()); }

  // -1 when nothing is chosen.
  int itemIndex() const;
  // An index outside the entries clears the choice.
  void setItemIndex(int index);
  QRadioButton* button(int index) const;

 Q_SIGNALS:
  void clicked();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void LayoutButtons();

  int columns_;
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

}  // namespace ledcard::ui
