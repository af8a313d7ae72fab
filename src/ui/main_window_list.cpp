// The device list's conveniences: its rows sorted by a click on a column's caption, and the
// chosen rows copied to the clipboard (the whole rows, their MACs or their IPs).
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QTableView>
#include <algorithm>

#include "ui/device_list_model.h"
#include "ui/main_window.h"

namespace ledcard::ui {

void TForm1::SetUpListCommands() {
  QTableView* list = devices_.lvModList;
  QHeaderView* header = list->horizontalHeader();
  header->setSectionsClickable(true);
  // The rows come in the order the search found them, which no caption shows: a sort
  // indicator takes room from the captions, and "Order Num" just fits its column.
  ShowSortedBy(-1, Qt::AscendingOrder);
  connect(header, &QHeaderView::sortIndicatorChanged, this, &TForm1::SortList);
  // A new search lists its cards in their order again.
  connect(devices_.model, &QAbstractItemModel::modelReset, this,
          [this] { ShowSortedBy(-1, Qt::AscendingOrder); });

  const MainMenus& m = menus_;
  m.pmiCopyRow->setShortcut(QKeySequence::Copy);
  // Ctrl+C copies rows while the list has the focus; an edit copies its own text.
  m.pmiCopyRow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  list->addAction(m.pmiCopyRow);
  connect(m.pmiCopyRow, &QAction::triggered, this, [this] { CopyRows(CopiedColumns::Row); });
  connect(m.pmiCopyMac, &QAction::triggered, this, [this] { CopyRows(CopiedColumns::Mac); });
  connect(m.pmiCopyIp, &QAction::triggered, this, [this] { CopyRows(CopiedColumns::Ip); });
}

void TForm1::ShowSortedBy(int column, Qt::SortOrder order) {
  sortColumn_ = column;
  sortOrder_ = order;
  QHeaderView* header = devices_.lvModList->horizontalHeader();
  const QSignalBlocker quiet(header);
  header->setSortIndicator(column, order);
  header->setSortIndicatorShown(column >= 0);
}

void TForm1::SortList(int column, Qt::SortOrder order) {
  // The cards of a write to several cards are known by their rows until it is over.
  if (RunsSeveralCards() || column < 0) {
    ShowSortedBy(sortColumn_, sortOrder_);
    return;
  }
  const std::vector<int> newRowOf = devices_.model->SortRows(column, order);
  // The rows of the last write to several cards keep their statuses where they went.
  for (int& row : runRows_) {
    if (row >= 0 && row < static_cast<int>(newRowOf.size())) {
      row = newRowOf[static_cast<std::size_t>(row)];
    }
  }
  ShowSortedBy(column, order);
  QTableView* list = devices_.lvModList;
  if (list->currentIndex().isValid()) list->scrollTo(list->currentIndex());
}

void TForm1::CopyRows(CopiedColumns columns) {
  std::vector<int> rows;
  for (const QModelIndex& index : devices_.lvModList->selectionModel()->selectedRows()) {
    rows.push_back(index.row());
  }
  if (rows.empty()) return;
  std::ranges::sort(rows);
  const DeviceListModel& model = *devices_.model;
  QStringList lines;
  for (int row : rows) {
    switch (columns) {
      case CopiedColumns::Mac:
        lines << FromUtf8(model.macAt(row));
        break;
      case CopiedColumns::Ip:
        lines << FromUtf8(model.ipAt(row));
        break;
      case CopiedColumns::Row: {
        // Tab between the cells, as a spreadsheet takes a row.
        const protocol::DeviceRow cells = model.row(row);
        QStringList texts{FromUtf8(cells.Number), FromUtf8(cells.Model), FromUtf8(cells.Mac),
                          FromUtf8(cells.Ip)};
        if (model.statusColumnShown()) texts << model.status(row);
        lines << texts.join(QLatin1Char('\t'));
        break;
      }
    }
  }
  QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

}  // namespace ledcard::ui
