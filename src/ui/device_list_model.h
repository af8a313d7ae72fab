#pragma once
// The rows of a device list (order number, model, MAC, IP) for a table view: the search
// window's list and the main window's list show the same rows in the same colours. A fleet of
// 100,000 cards is listed: the rows' texts are kept back to back in one buffer, a few dozen
// bytes a row, rather than as four strings each.
#include <QAbstractTableModel>
#include <QColor>
#include <QStringList>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // Many rows in one insertion: a view lays a fleet out once instead of once per row. The other
  // model's rows are moved in, without a copy when this one is empty, and it is left empty.
  void appendRows(DeviceListModel&& other);
  // The IP column of one row, as after a write that moved the card.
  void setIp(int row, const std::string& ip);
  void clear();

  protocol::DeviceRow row(int row) const;
  std::vector<protocol::DeviceRow> rows() const;
  std::string_view ipAt(int row) const { return text(row, ColumnIp); }
  std::string_view macAt(int row) const { return text(row, ColumnMac); }
  // The first row whose IP column is `ip`; -1 when none is.
  int rowWithIp(std::string_view ip) const;

  // Captions of the four columns in order; missing ones are empty.
  void setHeaderCaptions(const QStringList& captions);
  QStringList headerCaptions() const { return captions_; }

  // The status column: shown or not, its caption, and one text per row (empty by default).
  void setStatusColumnShown(bool shown);
  bool statusColumnShown() const { return statusShown_; }
  void setStatusCaption(const QString& caption);
  void setStatus(int row, const QString& text, const QString& tooltip = {});
  QString status(int row) const;

  // What a screen reader says of a row, whichever of its cells is in hand: the whole card
  // ("1, LED-SIM, 02:4C:43:00:00:01, 10.77.0.2", and its status while one is shown).
  QString accessibleRowText(int row) const;

  // The rows in the order of a column, stably: the order number and the IP address as
  // numbers, the other texts as texts. Returns the new row of each old one.
  std::vector<int> SortRows(int column, Qt::SortOrder order);
  void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  // Where a row's four texts lie in texts_, back to back in column order.
  struct Span {
    std::uint32_t start = 0;
    std::uint16_t length[ColumnCount] = {};
  };
  std::string_view text(int row, int column) const;
  Span Store(std::string_view number, std::string_view model, std::string_view mac,
             std::string_view ip);
  void MoveFrom(DeviceListModel& other);
  void Release();

  std::vector<Span> rows_;
  std::string texts_;
  QStringList captions_;
  // Only the rows of a write to several cards have a status, so only those are kept; a status
  // may bring a tooltip of its own (every field that differs), else it is its own tooltip.
  struct StatusCell {
    QString text;
    QString tooltip;
  };
  std::unordered_map<int, StatusCell> statuses_;
  QString statusCaption_;
  bool statusShown_ = false;
};

}  // namespace ledcard::ui
