// The adapter choice dialog: preselection, refusal without a choice, keyboard choice.
#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <cmath>

#include "i18n/core/language_tables.h"
#include "ui/adapter_choice_dialog.h"
#include "ui/message_box.h"
#include "ui/scale_factor.h"

namespace ledcard::ui {
namespace {

using net::TAdapterInfo;

// The first two records share description and MAC, as one adapter with two addresses does, so only
// the IP address tells them apart. The third has no MAC, which must show as an empty cell.
const std::vector<TAdapterInfo> kRecords = {
    {1, "Intel(R) Ethernet", "192.168.1.20", "00-1A-2B-3C-4D-5E"},
    {2, "Intel(R) Ethernet", "10.0.0.7", "00-1A-2B-3C-4D-5E"},
    {3, "Wi-Fi", "172.16.0.2", ""},
};

class AdapterChoiceDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ =
        ui::SetMessageHandler([this](QWidget*, const QString& text) { messages_.push_back(text); });
  }
  void TearDown() override { ui::SetMessageHandler(previous_); }

  // The controls are found by object name, and a renamed one gives null. The first test asserts
  // all three before using them.
  QTableWidget* list() { return dialog_.findChild<QTableWidget*>(QStringLiteral("lvNetCard")); }
  QPushButton* ok() { return dialog_.findChild<QPushButton*>(QStringLiteral("btnOK")); }
  QCheckBox* notShow() { return dialog_.findChild<QCheckBox*>(QStringLiteral("cbNotShow")); }
  // A selected row yields one item for each of its cells, so the first item is enough to tell the
  // row; -1 means that nothing is selected.
  int selectedRow() {
    const QList<QTableWidgetItem*> items = list()->selectedItems();
    return items.isEmpty() ? -1 : items.front()->row();
  }

  ui::MessageHandler previous_;
  QStringList messages_;
  TfrmMulNetCardChoice dialog_;
};

TEST_F(AdapterChoiceDialog, ListsEveryRecordWithAnEmptyFirstColumn) {
  ASSERT_TRUE(list() && ok() && notShow());
  dialog_.FillAdapterList(kRecords, QString());
  ASSERT_EQ(list()->rowCount(), 3);
  ASSERT_EQ(list()->columnCount(), 4);
  // Widths at scale 1. Each is scaled and rounded alone, so at a factor of 1.25 the 130 becomes
  // 162.5 and then 163.
  const int widths[] = {5, 200, 100, 130};
  for (int column = 0; column < 4; ++column) {
    EXPECT_EQ(list()->columnWidth(column), std::lround(widths[column] * ui::ScaleFactor()));
  }
  for (int row = 0; row < 3; ++row) {
    const TAdapterInfo& record = kRecords[static_cast<std::size_t>(row)];
    EXPECT_EQ(list()->item(row, 0)->text(), QString());
    EXPECT_EQ(list()->item(row, 1)->text(), QString::fromStdString(record.Description));
    EXPECT_EQ(list()->item(row, 2)->text(), QString::fromStdString(record.IpAddress));
    EXPECT_EQ(list()->item(row, 3)->text(), QString::fromStdString(record.Mac));
  }
  EXPECT_EQ(dialog_.size(), ui::Scaled(QSize(461, 227), ui::ScaleFactor()));

  // A view of the first record only. Appending would leave four rows here.
  dialog_.FillAdapterList({kRecords.data(), 1}, QString());
  EXPECT_EQ(list()->rowCount(), 1);  // refilled, not appended
}

TEST_F(AdapterChoiceDialog, PreselectsTheLocalAddressAndOkReturnsIt) {
  // The blanks around the address must not prevent the match, and the address returned later comes
  // without them.
  dialog_.FillAdapterList(kRecords, QStringLiteral(" 10.0.0.7 "));
  EXPECT_EQ(selectedRow(), 1);
  dialog_.show();
  QTest::mouseClick(ok(), Qt::LeftButton);
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.result(), QDialog::Accepted);
  EXPECT_EQ(dialog_.ChosenAdapterIP(), QStringLiteral("10.0.0.7"));
}

TEST_F(AdapterChoiceDialog, RefusesToCloseWithoutAChoiceHoweverItIsClosed) {
  auto table = i18n::MakeLanguageTable(i18n::English);
  dialog_.setLanguage(table.get());
  // This address belongs to no record, so nothing is preselected and the dialog has no choice to
  // return.
  dialog_.FillAdapterList(kRecords, QStringLiteral("192.168.9.9"));
  EXPECT_EQ(selectedRow(), -1);
  dialog_.show();

  // The button, close() and Escape are three separate ways out, and each must be refused with one
  // message, hence three equal entries in the expected list.
  QTest::mouseClick(ok(), Qt::LeftButton);
  dialog_.close();
  QTest::keyClick(&dialog_, Qt::Key_Escape);
  EXPECT_EQ(messages_, QStringList(3, QStringLiteral("Please choose one card from the list!")));
  EXPECT_TRUE(dialog_.isVisible());
  EXPECT_EQ(dialog_.ChosenAdapterIP(), QString());

  // With a row chosen, the same close() that was refused before goes through, and the message
  // count stays at three.
  list()->selectRow(2);
  dialog_.close();
  EXPECT_FALSE(dialog_.isVisible());
  EXPECT_EQ(dialog_.ChosenAdapterIP(), QStringLiteral("172.16.0.2"));
  EXPECT_EQ(messages_.size(), 3);
}

TEST_F(AdapterChoiceDialog, ArrowKeysChooseTheRow) {
  dialog_.FillAdapterList(kRecords, QString());
  dialog_.show();
  list()->setFocus();
  // Nothing is selected at first, so the first key press lands on row 0 and only the second
  // reaches row 1.
  QTest::keyClick(list(), Qt::Key_Down);
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(selectedRow(), 1);
  QTest::mouseClick(ok(), Qt::LeftButton);
  EXPECT_TRUE(messages_.isEmpty());
  EXPECT_EQ(dialog_.ChosenAdapterIP(), QStringLiteral("10.0.0.7"));
}

TEST_F(AdapterChoiceDialog, TakesItsCaptionsFromTheLanguageAtEveryShow) {
  auto english = i18n::MakeLanguageTable(i18n::English);
  auto simplified = i18n::MakeLanguageTable(i18n::SimplifiedChinese);
  dialog_.FillAdapterList(kRecords, QStringLiteral("10.0.0.7"));
  const auto captions = [this] {
    QStringList texts = {dialog_.windowTitle(), notShow()->text(), ok()->text()};
    for (int column = 0; column < 4; ++column) {
      texts << list()->horizontalHeaderItem(column)->text();
    }
    return texts;
  };

  dialog_.setLanguage(english.get());
  dialog_.show();
  EXPECT_EQ(captions(),
            (QStringList{QStringLiteral("You must choice one netWork card"),
                         QStringLiteral("Not show, use the selected network adapter"),
                         QStringLiteral("OK"), QString(), QStringLiteral("Network Adapter"),
                         QStringLiteral("IP Address"), QStringLiteral("Mac Address")}));
  dialog_.accept();

  dialog_.setLanguage(simplified.get());
  dialog_.show();
  EXPECT_EQ(captions(),
            (QStringList{QString::fromUtf8("网卡选择"),
                         QString::fromUtf8("不再显示该界面，以后使用已选的网卡"),
                         QString::fromUtf8("确定"), QString(), QString::fromUtf8("网卡适配器"),
                         QString::fromUtf8("IP地址"), QString::fromUtf8("Mac地址")}));
}

TEST_F(AdapterChoiceDialog, NotShowAgainKeepsItsTickBetweenShows) {
  dialog_.FillAdapterList(kRecords, QStringLiteral("10.0.0.7"));
  EXPECT_FALSE(dialog_.notShowAgain());
  dialog_.show();
  QTest::mouseClick(notShow(), Qt::LeftButton);
  QTest::mouseClick(ok(), Qt::LeftButton);
  EXPECT_TRUE(dialog_.notShowAgain());
  // Filling the list again must leave the tick alone, since the dialog object is reused between
  // shows.
  dialog_.FillAdapterList(kRecords, QStringLiteral("10.0.0.7"));
  dialog_.show();
  EXPECT_TRUE(dialog_.notShowAgain());
}

// Styles such as Windows' grey out the selection of a list without focus; the dialog must not.
TEST(AdapterChoiceDialogDrawing, SelectedRowKeepsTheHighlightWithoutFocus) {
  const QPalette original = QApplication::palette();
  QPalette greyWhenInactive = original;
  // Two clearly different highlight colours make the pixel tell which palette group the row was
  // drawn with, whatever style the test runs under.
  greyWhenInactive.setColor(QPalette::Active, QPalette::Highlight, QColor(0, 120, 215));
  greyWhenInactive.setColor(QPalette::Inactive, QPalette::Highlight, QColor(204, 204, 204));
  QApplication::setPalette(greyWhenInactive);
  {
    TfrmMulNetCardChoice dialog;
    auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("lvNetCard"));
    dialog.FillAdapterList(kRecords, QStringLiteral("10.0.0.7"));
    dialog.show();
    dialog.findChild<QPushButton*>(QStringLiteral("btnOK"))->setFocus();
    // Without this check the test could pass merely because the list still had the focus.
    ASSERT_FALSE(list->hasFocus());
    const QRect cell = list->visualRect(list->model()->index(1, 1));
    const QImage image = list->viewport()->grab().toImage();
    // Taken a few pixels in from the cell's top left corner, to read the row's background and not
    // its text.
    EXPECT_EQ(image.pixelColor(cell.left() + 3, cell.top() + 2), QColor(0, 120, 215));
  }
  QApplication::setPalette(original);
}

}  // namespace
}  // namespace ledcard::ui
