#pragma once
// A choice box that opens as a list below itself (above it where the screen has no room):
// entries 15 designed pixels high, at most 20 of them at once and a scroll bar for the rest.
// Styles such as Fusion open a box without free text as a menu over it instead, as tall as
// its entries need up to the screen's height, which for the 95 scan modes hides the panel
// being edited.
class QComboBox;

namespace ledcard::ui {

class DesignScale;

struct DropDownList {
  static constexpr int kItemHeight = 15;  // designed pixels
  static constexpr int kVisibleItems = 20;
};

void MakeDropDownList(QComboBox* box, const DesignScale& scale);

}  // namespace ledcard::ui
