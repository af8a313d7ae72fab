#include "ui/drop_down_list.h"

#include <QApplication>
#include <QListView>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

#include "ui/design_scale.h"

namespace ledcard::ui {

namespace {

// The application's style in every respect but two: a box without free text opens a list, and
// an item view opens a row on a double click (or Enter) whatever the desktop's click setting:
// a click chooses a card, and a card chosen must not be read until asked.
class ListPopupStyle : public QProxyStyle {
 public:
  // The proxy owns its base, so it gets a style of its own of the application's kind.
  ListPopupStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_ComboBox_Popup || hint == SH_ItemView_ActivateItemOnSingleClick) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

class FixedHeightItems : public QStyledItemDelegate {
 public:
  FixedHeightItems(int height, QObject* parent) : QStyledItemDelegate(parent), height_(height) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
  }

 private:
  int height_;
};

// One style for every box, the application's to delete: a style of its own for each box would
// cost the window's start-up a style's creation and polish fifteen times over.
QStyle* SharedListPopupStyle() {
  static QPointer<QStyle> shared;
  if (shared.isNull()) {
    shared = new ListPopupStyle;
    shared->setParent(QCoreApplication::instance());
  }
  return shared.data();
}

bool OpensAsList(const QComboBox& box) {
  QStyleOptionComboBox option;
  option.initFrom(&box);
  option.editable = false;
  return box.style()->styleHint(QStyle::SH_ComboBox_Popup, &option, &box) == 0;
}

}  // namespace

void UseListPopupStyle() {
  if (dynamic_cast<const ListPopupStyle*>(QApplication::style()) != nullptr) return;
  QApplication::setStyle(new ListPopupStyle);
}

DropDownList::DropDownList(const DesignScale& scale, QWidget* parent)
    : QComboBox(parent), itemHeight_(scale.px(kItemHeight)) {
  setMaxVisibleItems(kVisibleItems);
  // Under an application style of another kind the box needs a style of its own, set before
  // anything opens its list; giving it one makes the list at once.
  if (!OpensAsList(*this)) setStyle(SharedListPopupStyle());
  connect(this, &QComboBox::currentTextChanged, this, &DropDownList::UpdateCutTip);
}

void DropDownList::showPopup() {
  PrepareList();
  // As wide as the longest entry (the box's width at least), the scroll bar beside it.
  QAbstractItemView* list = view();
  int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
  if (count() > maxVisibleItems()) width += list->verticalScrollBar()->sizeHint().width();
  list->setMinimumWidth(width);
  QComboBox::showPopup();
}

int DropDownList::TextRoom() const {
  QStyleOptionComboBox option;
  initStyleOption(&option);
  // The style draws the label one pixel in from each side of the edit field.
  return style()
             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this)
             .width() -
         2;
}

QString DropDownList::shownText() const {
  return fontMetrics().elidedText(currentText(), Qt::ElideRight, TextRoom());
}

// As QComboBox paints itself, with the text cut to its room rather than clipped mid-letter.
void DropDownList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  painter.setPen(palette().color(QPalette::Text));
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  option.currentText = shownText();
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

void DropDownList::resizeEvent(QResizeEvent* event) {
  QComboBox::resizeEvent(event);
  UpdateCutTip();
}

void DropDownList::changeEvent(QEvent* event) {
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) UpdateCutTip();
}

void DropDownList::UpdateCutTip() {
  setToolTip(shownText() == currentText() ? QString() : currentText());
}

void DropDownList::PrepareList() {
  if (prepared_) return;
  prepared_ = true;
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  setItemDelegate(new FixedHeightItems(itemHeight_, this));
}

}  // namespace ledcard::ui
