#include "ui/device_list_model.h"

#include <QBrush>
#include <algorithm>
#include <charconv>
#include <numeric>
#include <tuple>

#include "protocol/bytes.h"

namespace ledcard::ui {

namespace {

// A text that is a number sorts by its value, before every text that is none.
std::uint64_t NumberKey(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value == UINT64_MAX) {
    return UINT64_MAX;
  }
  return value;
}

// An address by its four numbers; a text that is no address after every address.
std::uint64_t AddressKey(std::string_view text) {
  Ipv4 address{};
  if (!ParseDotted(text, address)) return UINT64_MAX;
  return (std::uint64_t{address[0]} << 24) | (std::uint64_t{address[1]} << 16) |
         (std::uint64_t{address[2]} << 8) | address[3];
}

}  // namespace

DeviceListModel::DeviceListModel(QObject* parent) : QAbstractTableModel(parent) {
  // Sized up front so that headerData can index it before any captions are set.
  captions_.resize(ColumnCount);
}

DeviceListModel::Span DeviceListModel::Store(std::string_view number, std::string_view model,
                                             std::string_view mac, std::string_view ip) {
  Span span;
  // Starts are 32-bit offsets, so texts_ must stay below 4 GiB.
  span.start = static_cast<std::uint32_t>(texts_.size());
  // This order must match the Column constants, by which text() and row() look the cells up.
  const std::string_view texts[ColumnCount] = {number, model, mac, ip};
  for (int column = 0; column < ColumnCount; ++column) {
    // A longer text than any card sends is cut rather than allowed to run into the next.
    const std::string_view text = texts[column].substr(0, UINT16_MAX);
    span.length[column] = static_cast<std::uint16_t>(text.size());
    texts_.append(text);
  }
  return span;
}

// The view points into texts_ and holds only until that string next changes. With a start of 100
// and lengths 1, 5 and 17, column 2 begins at 106. A row or column out of range gives an empty
// view.
std::string_view DeviceListModel::text(int row, int column) const {
  if (row < 0 || row >= static_cast<int>(rows_.size()) || column < 0 || column >= ColumnCount) {
    return {};
  }
  const Span& span = rows_[static_cast<std::size_t>(row)];
  std::size_t at = span.start;
  for (int before = 0; before < column; ++before) at += span.length[before];
  return std::string_view(texts_).substr(at, span.length[column]);
}

void DeviceListModel::appendRow(const protocol::DeviceRow& row) {
  const int at = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), at, at);
  rows_.push_back(Store(row.Number, row.Model, row.Mac, row.Ip));
  endInsertRows();
}

void DeviceListModel::appendRows(DeviceListModel&& other) {
  // An empty source would give beginInsertRows a last row below its first, which Qt does not
  // allow.
  if (&other == this || other.rows_.empty()) return;
  const int first = static_cast<int>(rows_.size());
  const int count = static_cast<int>(other.rows_.size());
  // Both models announce the move: the source loses all its rows and resets, while this one only
  // gains rows and so keeps its views' selection.
  other.beginResetModel();
  beginInsertRows(QModelIndex(), first, first + count - 1);
  MoveFrom(other);
  endInsertRows();
  other.endResetModel();
}

void DeviceListModel::MoveFrom(DeviceListModel& other) {
  // Taken before rows_ grows: with five rows here, a status on the other's row 2 moves to row 7.
  const int shiftRows = static_cast<int>(rows_.size());
  for (auto& [row, text] : other.statuses_) statuses_[row + shiftRows] = std::move(text);
  if (rows_.empty()) {
    // Rows and texts are taken over together, so the starts stay right without shifting.
    rows_ = std::move(other.rows_);
    texts_ = std::move(other.texts_);
    // The search's list grew by doubling; the list that keeps the fleet holds just the rows.
    rows_.shrink_to_fit();
    texts_.shrink_to_fit();
  } else {
    // Read before the append: with 300 bytes here, a start of 40 becomes 340.
    const auto shift = static_cast<std::uint32_t>(texts_.size());
    texts_ += other.texts_;
    rows_.reserve(rows_.size() + other.rows_.size());
    for (Span span : other.rows_) {
      span.start += shift;
      rows_.push_back(span);
    }
  }
  // Moved-from containers have no promised content, so the source is emptied explicitly.
  other.Release();
}

void DeviceListModel::Release() {
  // An emptied list gives its memory back: a fleet's list is large.
  std::vector<Span>().swap(rows_);
  std::string().swap(texts_);
  statuses_.clear();
}

void DeviceListModel::setIp(int row, const std::string& ip) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  // The row's texts are written again at the end; a relabelled row is rare enough that the
  // old ones are simply left behind.
  const protocol::DeviceRow old = this->row(row);
  rows_[static_cast<std::size_t>(row)] = Store(old.Number, old.Model, old.Mac, ip);
  const QModelIndex cell = index(row, ColumnIp);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void DeviceListModel::clear() {
  // Without rows there can be no statuses either, since setStatus refuses a row that does not
  // exist.
  if (rows_.empty()) return;
  beginResetModel();
  Release();
  endResetModel();
}

protocol::DeviceRow DeviceListModel::row(int row) const {
  return protocol::DeviceRow{std::string(text(row, ColumnNumber)),
                             std::string(text(row, ColumnModel)), std::string(text(row, ColumnMac)),
                             std::string(text(row, ColumnIp))};
}

// Copies every text on each call; text() reads one cell without copying.
std::vector<protocol::DeviceRow> DeviceListModel::rows() const {
  std::vector<protocol::DeviceRow> all;
  all.reserve(rows_.size());
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) all.push_back(row(i));
  return all;
}

// Scans from the top, so the first of several rows with the same address wins; -1 means none.
int DeviceListModel::rowWithIp(std::string_view ip) const {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    if (ipAt(i) == ip) return i;
  }
  return -1;
}

void DeviceListModel::setHeaderCaptions(const QStringList& captions) {
  for (int column = 0; column < ColumnCount; ++column) {
    // Missing captions become empty and surplus ones are ignored, which keeps captions_ at
    // ColumnCount entries.
    captions_[column] = column < captions.size() ? captions[column] : QString();
  }
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void DeviceListModel::setStatusColumnShown(bool shown) {
  if (shown == statusShown_) return;
  if (shown) {
    beginInsertColumns(QModelIndex(), ColumnStatus, ColumnStatus);
    // The flag changes between begin and end because columnCount reads it. The statuses themselves
    // are kept while the column is hidden.
    statusShown_ = true;
    endInsertColumns();
  } else {
    beginRemoveColumns(QModelIndex(), ColumnStatus, ColumnStatus);
    statusShown_ = false;
    endRemoveColumns();
  }
}

void DeviceListModel::setStatusCaption(const QString& caption) {
  statusCaption_ = caption;
  if (statusShown_) Q_EMIT headerDataChanged(Qt::Horizontal, ColumnStatus, ColumnStatus);
}

void DeviceListModel::setStatus(int row, const QString& text, const QString& tooltip) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  if (text.isEmpty()) {
    statuses_.erase(row);
  } else {
    statuses_[row] = StatusCell{text, tooltip};
  }
  if (!statusShown_) return;
  const QModelIndex cell = index(row, ColumnStatus);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

QString DeviceListModel::status(int row) const {
  const auto found = statuses_.find(row);
  return found == statuses_.end() ? QString() : found->second.text;
}

std::vector<int> DeviceListModel::SortRows(int column, Qt::SortOrder order) {
  const int count = static_cast<int>(rows_.size());
  std::vector<int> newRowOf(static_cast<std::size_t>(count));
  std::iota(newRowOf.begin(), newRowOf.end(), 0);
  if (count < 2 || column < 0 || column >= columnCount()) return newRowOf;

  // The keys once per row, then the rows in their order; equal keys keep the order they had.
  std::vector<std::tuple<std::uint64_t, QString, int>> keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (int row = 0; row < count; ++row) {
    switch (column) {
      case ColumnNumber:
        keys.emplace_back(NumberKey(text(row, column)), QString(), row);
        break;
      case ColumnIp:
        keys.emplace_back(AddressKey(text(row, column)), QString(), row);
        break;
      case ColumnStatus:
        keys.emplace_back(0, status(row), row);
        break;
      default: {
        const std::string_view cell = text(row, column);
        keys.emplace_back(0, QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size())),
                          row);
      }
    }
  }
  // A number that is none sorts after the numbers either way, an empty text after the texts.
  const bool texts = column != ColumnNumber && column != ColumnIp;
  std::stable_sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
    if (texts) {
      const QString &x = std::get<1>(a), &y = std::get<1>(b);
      if (x.isEmpty() || y.isEmpty()) return y.isEmpty() && !x.isEmpty();
      const int compared = std::get<1>(a).compare(std::get<1>(b), Qt::CaseInsensitive);
      return order == Qt::AscendingOrder ? compared < 0 : compared > 0;
    }
    const std::uint64_t x = std::get<0>(a), y = std::get<0>(b);
    if (x == UINT64_MAX || y == UINT64_MAX) return y == UINT64_MAX && x != UINT64_MAX;
    return order == Qt::AscendingOrder ? x < y : x > y;
  });

  Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  std::vector<Span> sorted;
  sorted.reserve(rows_.size());
  std::unordered_map<int, StatusCell> statuses;
  for (int row = 0; row < count; ++row) {
    const int old = std::get<2>(keys[static_cast<std::size_t>(row)]);
    sorted.push_back(rows_[static_cast<std::size_t>(old)]);
    newRowOf[static_cast<std::size_t>(old)] = row;
    if (const auto found = statuses_.find(old); found != statuses_.end()) {
      statuses[row] = std::move(found->second);
    }
  }
  rows_ = std::move(sorted);
  statuses_ = std::move(statuses);
  const QModelIndexList before = persistentIndexList();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& index : before) {
    after.append(index.isValid()
                     ? this->index(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                     : index);
  }
  changePersistentIndexList(before, after);
  Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return newRowOf;
}

void DeviceListModel::sort(int column, Qt::SortOrder order) { SortRows(column, order); }

int DeviceListModel::rowCount(const QModelIndex& parent) const {
  // A flat table: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DeviceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount + (statusShown_ ? 1 : 0);
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {  // the whole text of a cell too narrow for it
      if (index.column() == ColumnStatus) {
        if (!statusShown_) return {};
        const auto found = statuses_.find(index.row());
        if (found == statuses_.end()) return QString();
        const StatusCell& cell = found->second;
        return role == Qt::ToolTipRole && !cell.tooltip.isEmpty() ? cell.tooltip : cell.text;
      }
      if (index.column() >= ColumnCount) return {};
      const std::string_view cell = text(index.row(), index.column());
      return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    }
    case Qt::AccessibleTextRole:
      return accessibleRowText(index.row());
    case Qt::ForegroundRole:
      return QBrush(index.row() % 2 == 0 ? EvenRowColor() : OddRowColor());
    default:
      return {};
  }
}

QString DeviceListModel::accessibleRowText(int row) const {
  QStringList cells;
  for (int column = 0; column < ColumnCount; ++column) {
    const std::string_view cell = text(row, column);
    cells << QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
  }
  if (statusShown_ && !status(row).isEmpty()) cells << status(row);
  return cells.join(QStringLiteral(", "));
}

QVariant DeviceListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The tooltip gives the whole caption of a column too narrow for it.
  if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
    return {};
  }
  if (section == ColumnStatus && statusShown_) return statusCaption_;
  if (section < 0 || section >= ColumnCount) return {};
  return captions_[section];
}

}  // namespace ledcard::ui
