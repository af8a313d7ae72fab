// The device list's conveniences: a click on a column's caption sorts the rows by it (the
// order number and the IP as numbers), not while several cards are written; the chosen rows
// go to the clipboard whole, or their MACs or IPs, from the pop-up menu and with Ctrl+C.
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include "ui/device_list_model.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Rows whose texts sort otherwise as texts than as numbers.
void AddMixedRows(TForm1& form) {
  const protocol::DeviceRow rows[] = {
      {"10", "beta", "02:4C:43:00:00:0A", "10.77.0.10"},
      {"9", "Alpha", "02:4C:43:00:00:09", "10.77.0.9"},
      {"100", "gamma", "02:4C:43:00:00:64", "10.77.0.100"},
      {"2", "alpha", "02:4C:43:00:00:02", "9.200.1.1"},
  };
  for (const protocol::DeviceRow& row : rows) form.devices().model->appendRow(row);
}

QStringList Column(const TForm1& form, int column) {
  QStringList texts;
  const QAbstractItemModel* model = form.devices().model;
  for (int row = 0; row < model->rowCount(); ++row) {
    texts << model->index(row, column).data().toString();
  }
  return texts;
}

void ClickCaption(TForm1& form, int column) {
  QHeaderView* header = form.devices().lvModList->horizontalHeader();
  const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                  header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}

TEST(ListSort, AClickOnACaptionSortsByThatColumnAndASecondTurnsTheOrder) {
  FormHarness harness;
  TForm1& form = harness.Start();
  AddMixedRows(form);
  const struct {
    int column;
    QStringList ascending;  // the column's texts after one click
  } cases[] = {
      {DeviceListModel::ColumnNumber, Texts({"2", "9", "10", "100"})},
      {DeviceListModel::ColumnModel, Texts({"Alpha", "alpha", "beta", "gamma"})},
      {DeviceListModel::ColumnMac,
       Texts({"02:4C:43:00:00:02", "02:4C:43:00:00:09", "02:4C:43:00:00:0A", "02:4C:43:00:00:64"})},
      {DeviceListModel::ColumnIp, Texts({"9.200.1.1", "10.77.0.9", "10.77.0.10", "10.77.0.100"})},
  };
  QHeaderView* header = form.devices().lvModList->horizontalHeader();
  for (const auto& c : cases) {
    ClickCaption(form, c.column);
    EXPECT_EQ(Column(form, c.column), c.ascending) << "column " << c.column;
    EXPECT_EQ(header->sortIndicatorSection(), c.column);
    EXPECT_EQ(header->sortIndicatorOrder(), Qt::AscendingOrder);
    ClickCaption(form, c.column);
    QStringList descending = c.ascending;
    std::reverse(descending.begin(), descending.end());
    // "Alpha" and "alpha" are equal: they keep the order they had.
    if (c.column == DeviceListModel::ColumnModel)
      descending = Texts({"gamma", "beta", "Alpha", "alpha"});
    EXPECT_EQ(Column(form, c.column), descending) << "column " << c.column;
    // Each row stays whole.
    for (int row = 0; row < 4; ++row) {
      const QString number = form.devices().model->index(row, 0).data().toString();
      EXPECT_TRUE(form.devices().model->index(row, 3).data().toString().endsWith(
          number == QStringLiteral("2") ? QStringLiteral(".1.1") : QStringLiteral(".") + number));
    }
  }
}

TEST(ListSort, TheChosenCardStaysChosenAndTheStatusesGoWithTheirRows) {
  FormHarness harness;
  TForm1& form = harness.Start();
  AddMixedRows(form);
  DeviceListModel& model = *form.devices().model;
  model.setStatusColumnShown(true);
  model.setStatus(1, QStringLiteral("confirmed"));
  form.devices().lvModList->selectRow(1);
  ASSERT_EQ(form.conversation().state().SelectedDeviceIP, QStringLiteral("10.77.0.9"));
  ClickCaption(form, DeviceListModel::ColumnIp);
  const QModelIndexList chosen = form.devices().lvModList->selectionModel()->selectedRows();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen.first().row(), 1);
  EXPECT_EQ(model.ipAt(1), "10.77.0.9");
  EXPECT_EQ(model.status(1), QStringLiteral("confirmed"));
  EXPECT_EQ(form.conversation().state().SelectedDeviceIP, QStringLiteral("10.77.0.9"));
  ClickCaption(form, DeviceListModel::ColumnStatus);
  EXPECT_EQ(model.status(0), QStringLiteral("confirmed")) << "a status before none";
  EXPECT_EQ(model.ipAt(0), "10.77.0.9");
}

TEST(ListSort, WaitsWhileSeveralCardsAreWrittenAndANewSearchListsInItsOrder) {
  FormHarness harness;
  TForm1& form = harness.Start();
  StartWritingTwoCards(harness);
  ASSERT_TRUE(form.conversation().writingSeveral());
  const QStringList before = Column(form, DeviceListModel::ColumnIp);
  ClickCaption(form, DeviceListModel::ColumnIp);
  ClickCaption(form, DeviceListModel::ColumnIp);
  EXPECT_EQ(Column(form, DeviceListModel::ColumnIp), before);
  EXPECT_EQ(form.devices().lvModList->horizontalHeader()->sortIndicatorSection(), -1);
}

TEST(ListSort, ANewSearchShowsTheListInTheOrderItsCardsCame) {
  FormHarness harness;
  TForm1& form = harness.Start();
  AddMixedRows(form);
  ClickCaption(form, DeviceListModel::ColumnIp);
  QHeaderView* header = form.devices().lvModList->horizontalHeader();
  EXPECT_EQ(header->sortIndicatorSection(), DeviceListModel::ColumnIp);
  form.menus().menu_sub_clear_device_list->trigger();
  EXPECT_EQ(header->sortIndicatorSection(), -1) << "no caption shows the search's order";
}

TEST(ListCopy, TheChosenRowsTheirMacsOrTheirIpsGoToTheClipboard) {
  FormHarness harness;
  TForm1& form = harness.Start();
  AddMixedRows(form);
  QTableView* list = form.devices().lvModList;
  list->selectionModel()->select(list->model()->index(2, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QClipboard* clipboard = QGuiApplication::clipboard();
  form.menus().pmiCopyRow->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("10\tbeta\t02:4C:43:00:00:0A\t10.77.0.10\n"
                                              "100\tgamma\t02:4C:43:00:00:64\t10.77.0.100"));
  form.menus().pmiCopyMac->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("02:4C:43:00:00:0A\n02:4C:43:00:00:64"));
  form.menus().pmiCopyIp->trigger();
  EXPECT_EQ(clipboard->text(), QStringLiteral("10.77.0.10\n10.77.0.100"));
  EXPECT_EQ(form.menus().pmiCopyRow->shortcut(), QKeySequence(QKeySequence::Copy));
  EXPECT_EQ(form.menus().pmiCopyMac->text(), QStringLiteral("Copy MAC address(&M)"));

  // Ctrl+C copies the rows while the list has the focus, an edit's text in an edit.
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  list->selectRow(3);
  list->setFocus();
  QTest::keySequence(list, QKeySequence::Copy);
  EXPECT_EQ(clipboard->text(), QStringLiteral("2\talpha\t02:4C:43:00:00:02\t9.200.1.1"));
  form.panel().edtPLen->setText(QStringLiteral("320"));
  form.panel().edtPLen->setFocus();
  form.panel().edtPLen->selectAll();
  QTest::keySequence(form.panel().edtPLen, QKeySequence::Copy);
  EXPECT_EQ(clipboard->text(), QStringLiteral("320"));
}

}  // namespace
}  // namespace ledcard::ui::testing
