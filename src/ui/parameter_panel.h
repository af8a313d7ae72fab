#pragma once
// The left column of the main window: one control for every field of a card's parameter
// block, grouped under coloured headers. Controls carry their design names as object names.
#include <array>
#include <vector>

#include "protocol/bytes.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QWidget;

namespace ledcard::ui {

class CaptionColumn;
class CaptionPanel;
class DesignScale;
class RadioGroup;

using OctetEdits = std::array<QLineEdit*, 4>;

struct ParameterPanel {
  static constexpr int kWidth = 303;  // designed pixels
  static constexpr int kDnsGroupHeight = 50;
  static constexpr int kControlColumnX = 131;

  QWidget* Panel1 = nullptr;

  CaptionPanel* pnSizeSet = nullptr;
  CaptionPanel* Panel11 = nullptr;
  CaptionColumn* lvSizeSet = nullptr;
  QLineEdit* edtPLen = nullptr;
  QLineEdit* edtPHeight = nullptr;
  QComboBox* cmdPClor = nullptr;
  QComboBox* cmdScan = nullptr;
  QComboBox* cmdDLamp = nullptr;
  QComboBox* cmdNLamp = nullptr;
  QComboBox* cmdOE = nullptr;
  QComboBox* cmdDataBit = nullptr;
  QComboBox* cmdSContent = nullptr;
  QComboBox* cmdCF = nullptr;
  QComboBox* cmdRowOrder = nullptr;
  QComboBox* cmdEmptyDisplay = nullptr;

  CaptionPanel* pnCommInterface = nullptr;
  CaptionPanel* Panel22 = nullptr;
  CaptionColumn* lvCommInterface = nullptr;
  QComboBox* cmdComm = nullptr;
  QComboBox* cmdBaud = nullptr;
  QComboBox* cmdRate = nullptr;
  QComboBox* cmdTrans = nullptr;
  QComboBox* cmd485Addr = nullptr;

  RadioGroup* rGCfg = nullptr;

  CaptionPanel* pnIPInfo = nullptr;
  CaptionPanel* Panel9 = nullptr;
  CaptionColumn* lvIPInfo = nullptr;
  OctetEdits edtIP{};
  OctetEdits edtC{};
  OctetEdits edtGate{};

  QWidget* pnCfg = nullptr;
  CaptionPanel* pnDnsMode = nullptr;
  CaptionPanel* pnDnsServer = nullptr;
  QCheckBox* cbDNSAddr = nullptr;
  OctetEdits edtDNS{};
  CaptionPanel* pnServerCfg = nullptr;
  CaptionPanel* pnServer = nullptr;
  QRadioButton* rBtnServerIP = nullptr;
  OctetEdits edtDIP{};
  QRadioButton* rBtnServerDomain = nullptr;
  QLineEdit* edtDomain = nullptr;
  CaptionPanel* pnServerPort = nullptr;
  QLineEdit* edtDPort = nullptr;

  // The 23 edits that take digits only.
  std::vector<QLineEdit*> numericEdits;
  // The panel's choice boxes, top to bottom.
  std::vector<QComboBox*> choiceBoxes;
};

// Builds the column inside `parent` at the given scale.
ParameterPanel BuildParameterPanel(QWidget* parent, const DesignScale& scale);

// An address shown in its four octet edits, left to right, in decimal.
void ShowOctets(const OctetEdits& edits, const Ipv4& address);

// The DNS edits' look for their state: white and enabled, or silver and disabled with a dark
// grey text that stays readable on the silver.
void SetDnsEditsEnabled(const OctetEdits& edits, bool enabled);

}  // namespace ledcard::ui
