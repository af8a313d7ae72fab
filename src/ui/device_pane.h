#pragma once
// The right side of the main window: the toolbar, the device list filled by searches, and the
// identity of the card being edited, which only the card's reply fills.
class QFrame;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QWidget;

namespace ledcard::ui {

class CaptionPanel;
class DesignScale;
class DeviceListModel;

struct DevicePane {
  static constexpr int kNumberColumnWidth = 60;  // designed pixels
  static constexpr int kModelColumnWidth = 100;
  static constexpr int kMacColumnWidth = 150;
  static constexpr int kIpColumnWidth = 120;
  // While the status of a write to several cards is shown, the four columns make room for it.
  static constexpr int kColumnWidthsBesideStatus[4] = {48, 80, 124, 96};

  QWidget* Panel2 = nullptr;
  QFrame* Panel3 = nullptr;
  QPushButton* btSModm = nullptr;
  // Stands in the search button's place while several cards are written.
  QPushButton* btStopWrite = nullptr;
  QPushButton* btSend = nullptr;
  QPushButton* btRefresh = nullptr;
  QTableView* lvModList = nullptr;
  DeviceListModel* model = nullptr;
  CaptionPanel* pnInternalCode = nullptr;
  QLineEdit* edtInnerCode_Hex = nullptr;
  QLineEdit* edtInnerCode_Dec = nullptr;
  CaptionPanel* pnSoftwearVersion = nullptr;
  QLineEdit* edtVersion = nullptr;
  CaptionPanel* pnMacAddr = nullptr;
  QLineEdit* edtMACAddr = nullptr;
};

DevicePane BuildDevicePane(QWidget* parent, const DesignScale& scale);

}  // namespace ledcard::ui
