#include "ui/device_list_model.h"

#include <QBrush>

namespace ledcard::ui {

DeviceListModel::DeviceListModel(QObject* parent) : QAbstractTableModel(parent) {
  captions_.resize(ColumnCount);
}

DeviceListModel::Span DeviceListModel::Store(std::string_view number, std::string_view model,
                                             std::string_view mac, std::string_view ip) {
  Span span;
  span.start = static_cast<std::uint32_t>(texts_.size());
  const std::string_view texts[ColumnCount] = {number, model, mac, ip};
  for (int column = 0; column < ColumnCount; ++column) {
    // A longer text than any card sends is cut rather than allowed to run into the next.
    const std::string_view text = texts[column].substr(0, UINT16_MAX);
    span.length[column] = static_cast<std::uint16_t>(text.size());
    texts_.append(text);
  }
  return span;
}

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
  if (&other == this || other.rows_.empty()) return;
  const int first = static_cast<int>(rows_.size());
  const int count = static_cast<int>(other.rows_.size());
  other.beginResetModel();
  beginInsertRows(QModelIndex(), first, first + count - 1);
  MoveFrom(other);
  endInsertRows();
  other.endResetModel();
}

void DeviceListModel::MoveFrom(DeviceListModel& other) {
  const int shiftRows = static_cast<int>(rows_.size());
  for (auto& [row, text] : other.statuses_) statuses_[row + shiftRows] = std::move(text);
  if (rows_.empty()) {
    rows_ = std::move(other.rows_);
    texts_ = std::move(other.texts_);
    // The search's list grew by doubling; the list that keeps the fleet holds just the rows.
    rows_.shrink_to_fit();
    texts_.shrink_to_fit();
  } else {
    const auto shift = static_cast<std::uint32_t>(texts_.size());
    texts_ += other.texts_;
    rows_.reserve(rows_.size() + other.rows_.size());
    for (Span span : other.rows_) {
      span.start += shift;
      rows_.push_back(span);
    }
  }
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

std::vector<protocol::DeviceRow> DeviceListModel::rows() const {
  std::vector<protocol::DeviceRow> all;
  all.reserve(rows_.size());
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) all.push_back(row(i));
  return all;
}

int DeviceListModel::rowWithIp(std::string_view ip) const {
  for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
    if (ipAt(i) == ip) return i;
  }
  return -1;
}

void DeviceListModel::setHeaderCaptions(const QStringList& captions) {
  for (int column = 0; column < ColumnCount; ++column) {
    captions_[column] = column < captions.size() ? captions[column] : QString();
  }
  Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void DeviceListModel::setStatusColumnShown(bool shown) {
  if (shown == statusShown_) return;
  if (shown) {
    beginInsertColumns(QModelIndex(), ColumnStatus, ColumnStatus);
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

void DeviceListModel::setStatus(int row, const QString& text) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  if (text.isEmpty()) {
    statuses_.erase(row);
  } else {
    statuses_[row] = text;
  }
  if (!statusShown_) return;
  const QModelIndex cell = index(row, ColumnStatus);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

QString DeviceListModel::status(int row) const {
  const auto found = statuses_.find(row);
  return found == statuses_.end() ? QString() : found->second;
}

int DeviceListModel::rowCount(const QModelIndex& parent) const {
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
      if (index.column() == ColumnStatus) return statusShown_ ? status(index.row()) : QVariant();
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
