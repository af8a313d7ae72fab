#pragma once
// What the main window knows about the card being edited and the search, with its start values.
#include <QString>

#include "protocol/bytes.h"

namespace ledcard::ui {

class TForm3;

struct MainWindowState {
  QString AppVersionText = QStringLiteral("V3.70");
  int SearchRound = 1;             // one more than the search requests sent in this search
  bool WriteAcknowledged = false;  // the last parameter reply matched the write
  bool UseMacAddressing = false;   // the card is read and written by MAC
  MacBytes SelectedDeviceMAC{};
  QString SelectedDeviceIP = QStringLiteral("0.0.0.0");
  QString TargetIP;                    // the typed search address; empty: broadcast
  QString LocalIP;                     // the address the endpoint is bound to
  int ConfirmQueryCount = 0;           // confirming reads sent since the last write
  int SearchSeconds = 0;               // the running search's countdown length
  TForm3* OpenSearchWindow = nullptr;  // the search window while a search runs
};

}  // namespace ledcard::ui
