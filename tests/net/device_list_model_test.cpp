// The rows of both device lists and their colours.
#include <gtest/gtest.h>
#include <QBrush>
#include <QSignalSpy>

#include "ui/device_list_model.h"

namespace ledcard::ui {
namespace {

// Checks the device list model from both sides: what a view reads through index(), data() and
// headerData(), and what it is told through signals. Row makes a distinct row from a number, so a
// row that is misplaced or altered shows up when rows() is compared. Signal spies are attached
// just before the change under test, so that their counts cover that change and not the filling of
// the model beforehand, except where the filling itself is measured.
protocol::DeviceRow Row(int number) {
  return protocol::DeviceRow{std::to_string(number), "unknown", "00:0A:35:01:02:03",
                             "192.168.1." + std::to_string(number)};
}

TEST(DeviceListModel, ShowsTheFourTextsOfEachRow) {
  DeviceListModel model;
  model.appendRow({"1", "LED-控制卡", "00:0A:35:01:02:03", "192.168.1.100"});
  ASSERT_EQ(model.rowCount(), 1);
  ASSERT_EQ(model.columnCount(), 4);
  const QStringList expected = {QStringLiteral("1"), QString::fromUtf8("LED-控制卡"),
                                QStringLiteral("00:0A:35:01:02:03"),
                                QStringLiteral("192.168.1.100")};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(model.index(0, column).data().toString(), expected[column]);
  }
  // One past the last row gives an invalid value instead of a read outside the rows.
  EXPECT_FALSE(model.index(1, 0).data().isValid());
}

// Even and odd go by the row index from zero, not by the number shown: the device numbered 1 is in
// row 0 and is fuchsia.
TEST(DeviceListModel, EvenRowsFuchsiaOddRowsBlue) {
  DeviceListModel model;
  for (int number = 1; number <= 5; ++number) model.appendRow(Row(number));
  const QColor expected[] = {QColor(255, 0, 255), QColor(0, 0, 255), QColor(255, 0, 255),
                             QColor(0, 0, 255), QColor(255, 0, 255)};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 4; ++column) {
      const QVariant foreground = model.index(row, column).data(Qt::ForegroundRole);
      EXPECT_EQ(qvariant_cast<QBrush>(foreground).color(), expected[row])
          << "row " << row << " column " << column;
    }
  }
}

// Two captions for four columns are allowed: the last column then reads as empty text. The whole
// set is announced by one signal, not one for each caption.
TEST(DeviceListModel, HeaderCaptionsAreSettable) {
  DeviceListModel model;
  QSignalSpy changed(&model, &QAbstractItemModel::headerDataChanged);
  model.setHeaderCaptions({QStringLiteral("No."), QStringLiteral("Model")});
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("No."));
  EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Model"));
  EXPECT_EQ(model.headerData(3, Qt::Horizontal).toString(), QString());
  EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

// A reset would make an attached view drop its selection and current item, so a growing list must
// announce each row as an insertion.
TEST(DeviceListModel, TenThousandAppendsInsertRowByRowWithoutAReset) {
  DeviceListModel model;
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  for (int number = 1; number <= 10000; ++number) model.appendRow(Row(number));
  EXPECT_EQ(model.rowCount(), 10000);
  EXPECT_EQ(inserted.count(), 10000);
  EXPECT_EQ(reset.count(), 0);
  // Argument 1 of rowsInserted is the first new row, so the last append went in at index 9999.
  EXPECT_EQ(inserted.back().at(1).toInt(), 9999);
  EXPECT_EQ(model.rows().back(), Row(10000));

  model.clear();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_TRUE(model.rows().empty());
}

// Covers an empty and a filled target. With two rows there, the three moved rows take indexes 2 to
// 4 and are announced as one insertion, while the source announces a reset.
TEST(DeviceListModel, AnotherListsRowsMoveInBehindTheRowsThereAndLeaveItEmpty) {
  for (const int rowsBefore : {0, 2}) {
    SCOPED_TRACE(rowsBefore);
    DeviceListModel search;
    DeviceListModel main;
    for (int number = 1; number <= rowsBefore; ++number) main.appendRow(Row(number));
    // Numbers 11 to 13 cannot be confused with the 1 and 2 already in the target.
    for (int number = 1; number <= 3; ++number) search.appendRow(Row(10 + number));
    QSignalSpy inserted(&main, &QAbstractItemModel::rowsInserted);
    QSignalSpy emptied(&search, &QAbstractItemModel::modelReset);

    main.appendRows(std::move(search));

    std::vector<protocol::DeviceRow> expected;
    for (int number = 1; number <= rowsBefore; ++number) expected.push_back(Row(number));
    for (int number = 1; number <= 3; ++number) expected.push_back(Row(10 + number));
    EXPECT_EQ(main.rows(), expected);
    EXPECT_EQ(main.index(rowsBefore + 2, DeviceListModel::ColumnIp).data().toString(),
              QStringLiteral("192.168.1.13"));
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted[0].at(1).toInt(), rowsBefore);
    EXPECT_EQ(inserted[0].at(2).toInt(), rowsBefore + 2);
    // The source is still read after std::move: being empty and usable is a promise of appendRows,
    // not of the move itself.
    EXPECT_EQ(search.rowCount(), 0);
    EXPECT_EQ(emptied.count(), 1);
  }
}

TEST(DeviceListModel, ANewIpRelabelsOneRowAndLeavesItsNeighbours) {
  DeviceListModel model;
  for (int number = 1; number <= 3; ++number) model.appendRow(Row(number));
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  ASSERT_EQ(model.rowWithIp("192.168.1.2"), 1);
  // -1 stands for an address that no row has.
  EXPECT_EQ(model.rowWithIp("192.168.1.9"), -1);

  model.setIp(1, "192.168.100.200");  // longer than the text it replaces
  EXPECT_EQ(changed.count(), 1);
  protocol::DeviceRow relabelled = Row(2);
  relabelled.Ip = "192.168.100.200";
  // Comparing whole rows shows that the longer text changed neither the neighbours nor the other
  // three texts of its own row.
  EXPECT_EQ(model.rows(), (std::vector<protocol::DeviceRow>{Row(1), relabelled, Row(3)}));
  EXPECT_EQ(model.rowWithIp("192.168.100.200"), 1);
  EXPECT_EQ(model.macAt(1), "00:0A:35:01:02:03");
  model.setIp(7, "10.0.0.1");  // no such row
  // An index past the end is ignored without a signal, so the count stays at 1.
  EXPECT_EQ(changed.count(), 1);
}

}  // namespace
}  // namespace ledcard::ui
