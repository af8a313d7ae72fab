#include "ui/radio_group.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QResizeEvent>
#include <algorithm>
#include <numeric>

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
    // The columns follow the new texts' widths.
    LayoutButtons();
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
  const int rows = (count() + columns_ - 1) / columns_;
  const int rowHeight = rows > 0 ? area.height() / rows : area.height();
  // Columns of equal width, unless a text would be cut where the others leave room: then each
  // column as wide as its widest text, the rest shared out evenly.
  std::vector<int> widths(static_cast<std::size_t>(columns_), area.width() / columns_);
  std::vector<int> needed(static_cast<std::size_t>(columns_), 0);
  for (int i = 0; i < count(); ++i) {
    int& column = needed[static_cast<std::size_t>(i % columns_)];
    column = std::max(column, buttons_[static_cast<std::size_t>(i)]->sizeHint().width());
  }
  const int total = std::accumulate(needed.begin(), needed.end(), 0);
  const bool cut =
      std::any_of(needed.begin(), needed.end(), [&](int width) { return width > widths.front(); });
  if (cut && total <= area.width()) {
    const int share = (area.width() - total) / columns_;
    for (std::size_t c = 0; c < widths.size(); ++c) widths[c] = needed[c] + share;
  }
  for (int i = 0; i < count(); ++i) {
    const auto column = static_cast<std::size_t>(i % columns_);
    const int x = area.x() + std::accumulate(widths.begin(), widths.begin() + column, 0);
    buttons_[static_cast<std::size_t>(i)]->setGeometry(x, area.y() + (i / columns_) * rowHeight,
                                                       widths[column], rowHeight);
  }
}

}  // namespace ledcard::ui
