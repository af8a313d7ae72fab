#pragma once
// The rows of a device list (order number, model, MAC, IP) for a table view: the search
// window's list and the main window's list show the same rows in the same colours.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <vector>

#include "protocol/discovery.h"

namespace ledcard::ui {

class DeviceListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  // The four columns of a search's rows; the main list shows a fifth, the status of a write
  // to several cards, while one is shown.
  enum Column { ColumnNumber = 0, ColumnModel = 1, ColumnMac = 2, ColumnIp = 3, ColumnCount = 4 };
  static constexpr int ColumnStatus = ColumnCount;

  // Rows with an even index (the first, the third, ...) are drawn in fuchsia, the others blue.
  static QColor EvenRowColor() { return QColor(255, 0, 255); }
  static QColor OddRowColor() { return QColor(0, 0, 255); }

  explicit DeviceListModel(QObject* parent = nullptr);

  void appendRow(const protocol::DeviceRow& row);
  // Many rows in one insertion: a view lays a fleet out once instead of once per row.
  void appendRows(const std::vector<protocol::DeviceRow>& rows);
  // The IP column of one row, as after a write that moved the card.
  void setIp(int row, const std::string& ip);
  void clear();
  const std::vector<protocol::DeviceRow>& rows() const { return rows_; }

  // Captions of the four columns in order; missing ones are empty.
  void setHeaderCaptions(const QStringList& captions);
  QStringList headerCaptions() const { return captions_; }

  // The status column: shown or not, its caption, and one text per row (empty by default).
  void setStatusColumnShown(bool shown);
  bool statusColumnShown() const { return statusShown_; }
  void setStatusCaption(const QString& caption);
  void setStatus(int row, const QString& text);
  QString status(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  std::vector<protocol::DeviceRow> rows_;
  std::vector<QString> statuses_;  // beside rows_
  QStringList captions_;
  QString statusCaption_;
  bool statusShown_ = false;
};

}  // namespace ledcard::ui
