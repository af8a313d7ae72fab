#pragma once
// How a device list looks, in the main window and in the search window alike: whole rows
// selected, grid lines, one line per card 18 designed pixels high in blue (fuchsia for every
// other row) on white, texts that do not fit elided with the full text as tooltip, and the
// column captions a step smaller than the rows so that "Order Num" fits its 60 pixels.
#include <array>

class QTableView;

namespace ledcard::ui {

class DesignScale;
class DeviceListModel;

struct DeviceListLook {
  static constexpr int kRowHeight = 18;  // designed pixels
  static constexpr int kRowFontHeight = 12;
  static constexpr int kCaptionFontHeight = 11;
};

// Shows `model` in `list`, the columns `columnWidths` designed pixels wide.
void SetUpDeviceList(QTableView* list, DeviceListModel* model, const DesignScale& scale,
                     const std::array<int, 4>& columnWidths);

}  // namespace ledcard::ui
