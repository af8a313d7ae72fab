/*
 * Keeps radio buttons both in a vector and in an exclusive QButtonGroup, using the vector index as
 * the group id so that checkedId directly gives the chosen entry. A new choice, by mouse or by
 * setItemIndex, arrives as idToggled and leaves as clicked. LayoutButtons places the buttons by
 * arithmetic, after a rebuild in setItems and on each resize.
 */
#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>

namespace ledcard::ui {

// Column counts below 1 become 1, since LayoutButtons divides by columns_.
RadioGroup::RadioGroup(const QString& objectName, int columns, QWidget* parent)
    : QGroupBox(parent), columns_(columns > 0 ? columns : 1), group_(new QButtonGroup(this)) {
  setObjectName(objectName);
  group_->setExclusive(true);
  connect(group_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
    // Moving the choice toggles two buttons, the old one off and the new one on; passing on just
    // the second gives one clicked.
    if (checked) Q_EMIT clicked();
  });
}

void RadioGroup::setItems(const QStringList& texts) {
  if (static_cast<int>(buttons_.size()) == texts.size()) {
    for (int i = 0; i < texts.size(); ++i) buttons_[static_cast<std::size_t>(i)]->setText(texts[i]);
    return;
  }
  for (QRadioButton* button : buttons_) {
    group_->removeButton(button);
    delete button;
  }
  buttons_.clear();
  for (int i = 0; i < texts.size(); ++i) {
    auto* button = new QRadioButton(texts[i], this);
    button->setObjectName(objectName() + QStringLiteral("_item%1").arg(i));
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  // Placed before they are shown: a button shown without a size measures its text to size
  // itself, and the texts set now are rarely the ones the window shows.
  LayoutButtons();
  for (QRadioButton* button : buttons_) button->show();
}

QStringList RadioGroup::items() const {
  QStringList texts;
  for (const QRadioButton* button : buttons_) texts << button->text();
  return texts;
}

int RadioGroup::itemIndex() const { return group_->checkedId(); }

void RadioGroup::setItemIndex(int index) {
  if (index == itemIndex()) return;
  if (index < 0 || index >= count()) {
    // An exclusive group cannot uncheck its last button; lift the rule for the moment.
    if (QAbstractButton* checked = group_->checkedButton()) {
      group_->setExclusive(false);
      checked->setChecked(false);
      group_->setExclusive(true);
    }
    return;
  }
  buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}

QRadioButton* RadioGroup::button(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return buttons_[static_cast<std::size_t>(index)];
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
  QGroupBox::resizeEvent(event);
  LayoutButtons();
}

void RadioGroup::LayoutButtons() {
  if (buttons_.empty()) return;
  const QRect area = contentsRect().adjusted(6, 0, -2, 0);
  // Rounds up so that a partly filled last row counts: 5 entries in 2 columns give (5 + 2 - 1) / 2
  // = 3 rows.
  const int rows = (count() + columns_ - 1) / columns_;
  const int columnWidth = area.width() / columns_;
  const int rowHeight = rows > 0 ? area.height() / rows : area.height();
  for (int i = 0; i < count(); ++i) {
    // Entries run left to right, then down: with 3 columns, entry 4 lands in column 1 of row 1.
    const int column = i % columns_;
    const int row = i / columns_;
    buttons_[static_cast<std::size_t>(i)]->setGeometry(
        area.x() + column * columnWidth, area.y() + row * rowHeight, columnWidth, rowHeight);
  }
}

}  // namespace ledcard::ui
