#pragma once
// What the main window itself keeps besides the conversation's state, with its start values.
#include <QString>

namespace ledcard::ui {

class TForm3;

struct MainWindowState {
  QString AppVersionText = QStringLiteral("V3.70");
  QString LocalIP;                     // the address the endpoint is bound to
  int SearchSeconds = 0;               // the running search's countdown length
  TForm3* OpenSearchWindow = nullptr;  // the search window while a search runs
};

}  // namespace ledcard::ui
