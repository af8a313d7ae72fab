#include "ui/device_list_model.h"

#include <QBrush>

namespace ledcard::ui {

DeviceListModel::DeviceListModel(QObject* parent) : QAbstractTableModel(parent) {
  captions_.resize(ColumnCount);
}

void DeviceListModel::appendRow(const protocol::DeviceRow& row) {
  const int at = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), at, at);
  rows_.push_back(row);
  statuses_.emplace_back();
  endInsertRows();
}

void DeviceListModel::appendRows(const std::vector<protocol::DeviceRow>& rows) {
  if (rows.empty()) return;
  const int first = static_cast<int>(rows_.size());
  beginInsertRows(QModelIndex(), first, first + static_cast<int>(rows.size()) - 1);
  rows_.insert(rows_.end(), rows.begin(), rows.end());
  statuses_.resize(rows_.size());
  endInsertRows();
}

void DeviceListModel::setIp(int row, const std::string& ip) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) return;
  rows_[static_cast<std::size_t>(row)].Ip = ip;
  const QModelIndex cell = index(row, ColumnIp);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole});
}

void DeviceListModel::clear() {
  if (rows_.empty()) return;
  beginResetModel();
  rows_.clear();
  statuses_.clear();
  endResetModel();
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
  if (row < 0 || row >= static_cast<int>(statuses_.size())) return;
  statuses_[static_cast<std::size_t>(row)] = text;
  if (!statusShown_) return;
  const QModelIndex cell = index(row, ColumnStatus);
  Q_EMIT dataChanged(cell, cell, {Qt::DisplayRole, Qt::ToolTipRole});
}

QString DeviceListModel::status(int row) const {
  if (row < 0 || row >= static_cast<int>(statuses_.size())) return {};
  return statuses_[static_cast<std::size_t>(row)];
}

int DeviceListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DeviceListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount + (statusShown_ ? 1 : 0);
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(rows_.size())) return {};
  const protocol::DeviceRow& row = rows_[static_cast<std::size_t>(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:  // the whole text of a cell too narrow for it
      switch (index.column()) {
        case ColumnNumber: return QString::fromStdString(row.Number);
        case ColumnModel: return QString::fromStdString(row.Model);
        case ColumnMac: return QString::fromStdString(row.Mac);
        case ColumnIp: return QString::fromStdString(row.Ip);
        case ColumnStatus: return statuses_[static_cast<std::size_t>(index.row())];
        default: return {};
      }
    case Qt::ForegroundRole:
      return QBrush(index.row() % 2 == 0 ? EvenRowColor() : OddRowColor());
    default:
      return {};
  }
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
