#include "ui/adapter_choice_dialog.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <cmath>

#include "i18n/core/language_tables.h"
#include "ui/message_box.h"
#include "ui/scale_factor.h"

namespace ledcard::ui {
namespace {

constexpr int kAdapterTextSelector = 16;
// The list takes the top 169 of the 227 pixels; the check box and the button share the remaining
// 58.
constexpr QSize kDesignedClientSize(461, 227);
constexpr int kListHeight = 169;

// The designed (Simplified Chinese) texts, shown until a language table is given.
QString DesignedCaption() { return QString::fromUtf8("网卡选择"); }
QString DesignedNotShow() { return QString::fromUtf8("不再显示该界面，以后使用已选的网卡"); }
QString DesignedOk() { return QString::fromUtf8("确定"); }
QString DesignedNotChosen() { return QString::fromUtf8("请从列表选择其中一张网卡！"); }
QString DesignedAdapter() { return QString::fromUtf8("网卡适配器"); }
QString DesignedIp() { return QString::fromUtf8("IP地址"); }
QString DesignedMac() { return QString::fromUtf8("Mac地址"); }

// Leaving out the editable flag keeps the cell read-only while its row can still be selected. The
// table takes ownership of the item in setItem.
QTableWidgetItem* CellItem(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setTextAlignment(Qt::AlignCenter);
  item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
  return item;
}

}  // namespace

TfrmMulNetCardChoice::TfrmMulNetCardChoice(QWidget* parent)
    : QDialog(parent),
      lvNetCard_(new QTableWidget(0, 4, this)),
      cbNotShow_(new QCheckBox(this)),
      btnOK_(new QPushButton(this)) {
  setObjectName(QStringLiteral("frmMulNetCardChoice"));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lvNetCard_->setObjectName(QStringLiteral("lvNetCard"));
  // Whole rows and one at a time: FormCloseQuery relies on all selected cells lying in the same
  // row.
  lvNetCard_->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvNetCard_->setSelectionMode(QAbstractItemView::SingleSelection);
  lvNetCard_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lvNetCard_->setShowGrid(true);
  lvNetCard_->verticalHeader()->hide();
  lvNetCard_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  lvNetCard_->horizontalHeader()->setStretchLastSection(false);
  // With the style's own minimum the header would widen that column.
  lvNetCard_->horizontalHeader()->setMinimumSectionSize(0);  // column 0 is 5 pixels wide
  // The chosen row stays visibly chosen while the operator moves to the check box or button.
  QPalette palette = lvNetCard_->palette();
  palette.setColor(QPalette::Base, Qt::white);
  for (QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText}) {
    palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
  }
  lvNetCard_->setPalette(palette);

  cbNotShow_->setObjectName(QStringLiteral("cbNotShow"));
  btnOK_->setObjectName(QStringLiteral("btnOK"));
  btnOK_->setDefault(true);
  // accept() calls the virtual done(), so the button passes the same row check as Escape or the
  // title bar's close button.
  connect(btnOK_, &QPushButton::clicked, this, &QDialog::accept);

  // Fixed places as designed at 96 dpi, scaled with the window.
  const double factor = ui::ScaleFactor();
  // Takes designed pixels and scales position and size. At a factor of 1.5 the check box at (8,
  // 184) lands at (12, 276).
  const auto place = [factor](QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(QRect(QPoint(static_cast<int>(std::lround(x * factor)),
                                     static_cast<int>(std::lround(y * factor))),
                              ui::Scaled(QSize(width, height), factor)));
  };
  place(lvNetCard_, 0, 0, kDesignedClientSize.width(), kListHeight);
  // Together 435 of the list's 461 pixels; the last section is not stretched, so the rest stays
  // free. Each width is rounded by itself: at 1.25 they become 6, 250, 125 and 163.
  const int widths[] = {5, 200, 100, 130};
  for (int column = 0; column < 4; ++column) {
    lvNetCard_->setColumnWidth(column, static_cast<int>(std::lround(widths[column] * factor)));
  }
  QFont listFont = lvNetCard_->font();
  listFont.setPixelSize(static_cast<int>(std::lround(12 * factor)));
  lvNetCard_->setFont(listFont);
  place(cbNotShow_, 8, 184, 305, 25);
  place(btnOK_, 320, 184, 120, 25);
  setFixedSize(ui::Scaled(kDesignedClientSize, factor));

  setWindowTitle(DesignedCaption());
  cbNotShow_->setText(DesignedNotShow());
  btnOK_->setText(DesignedOk());
  lvNetCard_->setHorizontalHeaderLabels(
      {QString(), DesignedAdapter(), DesignedIp(), DesignedMac()});
}

// Replaces all rows, so it can be called again before each show. If several records carry the
// wanted address, the first is selected. An empty localIp is compared like any other text and
// matches a record whose IP is blank.
void TfrmMulNetCardChoice::FillAdapterList(std::span<const net::TAdapterInfo> records,
                                           const QString& localIp) {
  lvNetCard_->clearSelection();
  lvNetCard_->setRowCount(0);
  // Dropping to zero rows first deletes the old items, so nothing from an earlier fill survives.
  lvNetCard_->setRowCount(static_cast<int>(records.size()));
  const QString wanted = localIp.trimmed();
  int matchingRow = -1;
  for (int row = 0; row < static_cast<int>(records.size()); ++row) {
    const net::TAdapterInfo& record = records[static_cast<std::size_t>(row)];
    const QString ip = QString::fromStdString(record.IpAddress);
    lvNetCard_->setItem(row, ColumnBlank, CellItem(QString()));
    lvNetCard_->setItem(row, ColumnDescription,
                        CellItem(QString::fromStdString(record.Description)));
    lvNetCard_->setItem(row, ColumnIp, CellItem(ip));
    lvNetCard_->setItem(row, ColumnMac, CellItem(QString::fromStdString(record.Mac)));
    if (matchingRow < 0 && ip.trimmed() == wanted) matchingRow = row;
  }
  if (matchingRow >= 0) {
    lvNetCard_->setCurrentCell(matchingRow, ColumnDescription);
    lvNetCard_->selectRow(matchingRow);
  } else {
    // Clears the current cell as well as the selection, so that closing without picking a row is
    // refused.
    lvNetCard_->setCurrentIndex(QModelIndex());
    lvNetCard_->clearSelection();
  }
}

bool TfrmMulNetCardChoice::notShowAgain() const { return cbNotShow_->isChecked(); }

// The designed text serves only while no table is set; after that the result of FindText is used
// as it comes. The table is borrowed, not owned, and is read at every show and for the refusal
// message, so it must stay alive or be replaced through setLanguage before then.
QString TfrmMulNetCardChoice::Text(const char* key, const QString& designed) const {
  if (language_ == nullptr) return designed;
  return QString::fromStdString(language_->FindText(kAdapterTextSelector, key));
}

void TfrmMulNetCardChoice::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
  // Done after the base handler, which may place the dialog itself, so this position is the one
  // that holds.
  if (const QScreen* screen = this->screen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void TfrmMulNetCardChoice::FormShow() {
  setWindowTitle(Text("netWorkChoice", DesignedCaption()));
  cbNotShow_->setText(Text("cbNotShow", DesignedNotShow()));
  btnOK_->setText(Text("btnOK", DesignedOk()));
  lvNetCard_->setHorizontalHeaderLabels({QString(), Text("netWorkAdapter", DesignedAdapter()),
                                         Text("IPAddress", DesignedIp()),
                                         Text("macAddress", DesignedMac())});
}

// Returns whether the dialog may close, and stores the chosen IP when it may. On refusal the IP
// from an earlier close is left as it was.
bool TfrmMulNetCardChoice::FormCloseQuery() {
  const QList<QTableWidgetItem*> selected = lvNetCard_->selectedItems();
  int row = -1;
  // A selected row yields one item per column, all with the same row number, so whichever comes
  // last will do; with no items row stays -1.
  for (const QTableWidgetItem* item : selected) row = item->row();
  if (row < 0) {
    ui::ShowMessage(this, Text("dlg_not_choice", DesignedNotChosen()));
    return false;
  }
  const QTableWidgetItem* ip = lvNetCard_->item(row, ColumnIp);
  chosenAdapterIp_ = ip != nullptr ? ip->text().trimmed() : QString();
  return true;
}

// The incoming result is dropped: Escape with a row selected still stores that row's IP and
// reports Accepted. Callers cannot tell a cancel from OK by the return value.
void TfrmMulNetCardChoice::done(int result) {
  Q_UNUSED(result);
  if (!FormCloseQuery()) return;
  // A choice was made however the dialog was closed.
  QDialog::done(QDialog::Accepted);
}

}  // namespace ledcard::ui
