#pragma once
// The window shown while a search runs: counts the search time down, lists the cards as their
// replies arrive and how many were found, and lets the operator stop early. A new one is made
// for every search.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <vector>

#include "protocol/discovery.h"
#include "ui/scale_factor.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace ledcard::ui {

class DeviceListModel;

struct SearchWindowTexts {
  QString caption;    // item_search
  QString searching;  // lbSearch: item_search_network_device
  QString remaining;  // lbRemain: item_remaining_search_time
  QString second;     // lbSecond: item_second
  QString searchFor;  // lbSearchFor: item_search_for
  QString devices;    // lbDevice: item_devices
  QString stop;       // btStop: item_stop
};

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kTickMs = 1000;

  // `factor`: the screen's scale factor, which every designed size is multiplied by.
  explicit TForm3(QWidget* parent = nullptr, double factor = ScaleFactor());

  // The designed texts until these are set; the caller sets them from the language.
  void setTexts(const SearchWindowTexts& texts);
  void setColumnCaptions(const QStringList& captions);

  // Countdown length in seconds; read when the window is shown.
  void setSearchSeconds(int seconds) { searchSeconds_ = seconds; }
  int searchSeconds() const { return searchSeconds_; }
  int countdown() const { return countdown_; }

  void AddRow(const protocol::DeviceRow& row);
  std::vector<protocol::DeviceRow> rows() const;
  DeviceListModel* model() const { return model_; }

  void done(int result) override;

 public Q_SLOTS:
  // One second of the countdown; tSTime calls it, tests call it directly.
  void tSTimeTimer();
  void btStopClick();

 Q_SIGNALS:
  // The window is closing, however that happens: the search must stop and its rows be
  // copied. Emitted once per showing, before the window hides.
  void closing();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();

  QLabel* lbSearch_;
  QProgressBar* SpBar_;
  QLabel* lbRemain_;
  QLabel* lbSTime_;
  QLabel* lbSecond_;
  QTableView* lvModList_;
  QLabel* lbSearchFor_;
  QLabel* lbSModm_;
  QLabel* lbDevice_;
  QPushButton* btStop_;
  QTimer* tSTime_;
  DeviceListModel* model_;
  int searchSeconds_ = 60;
  int countdown_ = 0;
  bool closingEmitted_ = false;
};

}  // namespace ledcard::ui
