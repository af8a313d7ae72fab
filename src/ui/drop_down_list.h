#pragma once
// A choice box that opens as a list below itself (above it where the screen has no room):
// entries 15 designed pixels high, at most 20 of them at once and a scroll bar for the rest,
// the list as wide as its longest entry. An entry too long for the box is shown cut with "…",
// and whole in the box's tooltip.
// Styles such as Fusion open a box without free text as a menu over it instead, as tall as
// its entries need up to the screen's height, which for the 95 scan modes hides the panel
// being edited.
#include <QComboBox>

namespace ledcard::ui {

class DesignScale;

// Makes the application's style open every box without free text as a list, the program's
// boxes and those of Qt's own dialogs alike, and item views open a row on a double click. Called
// once the application object stands, before any window is made; a box made under another style
// takes a style of its own instead.
void UseListPopupStyle();

class DropDownList : public QComboBox {
  Q_OBJECT
 public:
  static constexpr int kItemHeight = 15;  // designed pixels
  static constexpr int kVisibleItems = 20;

  DropDownList(const DesignScale& scale, QWidget* parent);

  void showPopup() override;

  // The current entry as the box shows it: whole, or cut to its room with "…".
  QString shownText() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The room the box gives its text.
  int TextRoom() const;
  void UpdateCutTip();

  // The open list is made when something first asks for it (a click makes it before it calls
  // showPopup) and given its looks when it first opens: making it for each of the window's
  // fifteen boxes cost the window's start-up about 3 ms, for lists the operator may never open.
  void PrepareList();

  const int itemHeight_;
  bool prepared_ = false;
};

}  // namespace ledcard::ui
