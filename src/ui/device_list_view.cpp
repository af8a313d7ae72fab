/*
 * Dresses a table view as a device list: model and row delegate first, then selection, palette,
 * fonts and scaled sizes. The model has to be set before the column widths, since a header ignores
 * widths for sections it does not have yet.
 */
#include "ui/device_list_view.h"

#include <QHeaderView>
#include <QTableView>

#include "ui/design_scale.h"
#include "ui/device_list_model.h"
#include "ui/device_row_delegate.h"
#include "ui/panel_colors.h"

namespace ledcard::ui {

void SetUpDeviceList(QTableView* list, DeviceListModel* model, const DesignScale& scale,
                     const std::array<int, 4>& columnWidths) {
  list->setModel(model);
  // A view does not own its delegate, so the list is also made its parent and deletes it.
  list->setItemDelegate(new DeviceRowDelegate(list));
  list->setShowGrid(true);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->setWordWrap(false);
  list->setTextElideMode(Qt::ElideRight);
  list->setFont(scale.font(YaHeiFamilies(), DeviceListLook::kRowFontHeight));
  QPalette colours = list->palette();
  // DeviceRowDelegate reads Text and Base back from this palette, for the rows with an odd index
  // and for the background of unselected rows.
  colours.setColor(QPalette::Text, colors::Blue());
  colours.setColor(QPalette::Base, colors::White());
  list->setPalette(colours);

  QHeaderView* rows = list->verticalHeader();
  rows->hide();
  rows->setSectionResizeMode(QHeaderView::Fixed);
  // Lowers the header's own minimum, otherwise derived from the font, so that it cannot stand in
  // the way of a small row height.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(scale.px(DeviceListLook::kRowHeight));

  QHeaderView* captions = list->horizontalHeader();
  captions->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  captions->setHighlightSections(false);
  captions->setStretchLastSection(false);
  captions->setTextElideMode(Qt::ElideRight);
  captions->setFont(scale.font(NarrowSansSerifFamilies(), DeviceListLook::kCaptionFontHeight));
  for (int column = 0; column < DeviceListModel::ColumnCount; ++column) {
    list->setColumnWidth(column, scale.px(columnWidths[static_cast<std::size_t>(column)]));
  }
}

}  // namespace ledcard::ui
