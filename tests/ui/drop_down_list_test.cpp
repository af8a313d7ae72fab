// The panel's choice boxes open as lists below themselves: entries 15 pixels high times the
// scale factor, at most 20 at once with a scroll bar for the rest, never the style's menu.
#include <QAbstractItemView>
#include <QComboBox>
#include <QImage>
#include <QListView>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QTest>

#include <cmath>

#include "ui/design_scale.h"
#include "ui/drop_down_list.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

bool OpensAsMenu(QComboBox* box) {
  QStyleOptionComboBox option;
  option.initFrom(box);
  option.editable = box->isEditable();
  return box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box) != 0;
}

TEST(DropDownList, EveryChoiceBoxOfThePanelOpensAListOfFifteenPixelItems) {
  for (const double scale : {1.0, 1.25}) {
    FormHarness harness;
    harness.scale = scale;
    TForm1& form = harness.Start();
    const int itemHeight = static_cast<int>(std::lround(15 * scale));
    ASSERT_EQ(form.panel().choiceBoxes.size(), 15u);
    for (QComboBox* box : form.panel().choiceBoxes) {
      const std::string name = box->objectName().toStdString();
      ASSERT_GT(box->count(), 0) << name;
      EXPECT_EQ(box->maxVisibleItems(), 20) << name;
      box->showPopup();
      EXPECT_FALSE(OpensAsMenu(box)) << name;
      EXPECT_NE(qobject_cast<QListView*>(box->view()), nullptr) << name;
      EXPECT_EQ(box->view()->sizeHintForRow(0), itemHeight) << name << " at " << scale;
      box->hidePopup();
    }
  }
}

// The open list is made when it first opens; the box itself must look the same before it.
TEST(DropDownList, ABoxLooksTheSameBeforeAndAfterItsListFirstOpens) {
  FormHarness harness;
  TForm1& form = harness.Start();
  for (const char* name : {"cmdScan", "cmdBaud"}) {
    QComboBox* box = Control<QComboBox>(form, name);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(1);
    const QImage before = box->grab().toImage();
    // As the operator opens it: a click on the box.
    QTest::mouseClick(box, Qt::LeftButton);
    ASSERT_TRUE(box->view()->isVisible()) << name;
    EXPECT_FALSE(OpensAsMenu(box)) << name;
    box->hidePopup();
    EXPECT_EQ(box->grab().toImage(), before) << name;
  }
}

// Where the program's application style is not installed (another program using the window,
// a style chosen with -style after it), each box takes a style of its own.
TEST(DropDownList, UnderAnApplicationStyleThatOpensMenusABoxStillOpensAList) {
  struct ProgramStyleBack {
    ~ProgramStyleBack() { UseListPopupStyle(); }
  } restore;
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QComboBox plain;
  ASSERT_TRUE(OpensAsMenu(&plain)) << "the test needs a style that opens boxes as menus";

  DropDownList box(DesignScale(1.0), nullptr);
  for (int entry = 0; entry < 30; ++entry) box.addItem(QString::number(entry));
  box.setGeometry(100, 100, 150, 18);
  box.show();
  QTest::mouseClick(&box, Qt::LeftButton);
  ASSERT_TRUE(box.view()->isVisible());
  EXPECT_FALSE(OpensAsMenu(&box));
  EXPECT_TRUE(box.view()->verticalScrollBar()->isVisible());
  EXPECT_EQ(box.view()->visualRect(box.view()->model()->index(0, 0)).height(), 15);
  box.hidePopup();
}

struct PopupCase {
  const char* box;
  int entries;
  int visible;
  bool scrolls;
};

TEST(DropDownList, TheOpenListShowsTwentyEntriesAtMostAndScrollsTheRest) {
  const PopupCase cases[] = {
      {"cmdScan", 95, 20, true},
      {"cmd485Addr", 99, 20, true},
      {"cmdDLamp", 8, 8, false},
      {"cmdCF", 3, 3, false},
  };
  for (const double scale : {1.0, 1.25}) {
    FormHarness harness;
    harness.scale = scale;
    TForm1& form = harness.Start();
    form.move(0, 0);
    const int itemHeight = static_cast<int>(std::lround(15 * scale));
    for (const PopupCase& c : cases) {
      QComboBox* box = Control<QComboBox>(form, c.box);
      ASSERT_NE(box, nullptr);
      ASSERT_EQ(box->count(), c.entries) << c.box;
      // As the operator opens it: a click on the box.
      QTest::mouseClick(box, Qt::LeftButton);
      QAbstractItemView* list = box->view();
      ASSERT_TRUE(list->isVisible()) << c.box;
      EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), itemHeight) << c.box;
      EXPECT_EQ(list->viewport()->height() / itemHeight, c.visible) << c.box << " at " << scale;
      EXPECT_EQ(list->verticalScrollBar()->isVisible(), c.scrolls) << c.box;
      if (c.scrolls) {
        EXPECT_EQ(list->verticalScrollBar()->maximum(), c.entries - c.visible) << c.box;
      }
      // Below the box, or above it where the screen has no room below; never over it as a
      // menu opens.
      const QRect opened(list->mapToGlobal(QPoint(0, 0)), list->size());
      const QRect closed(box->mapToGlobal(QPoint(0, 0)), box->size());
      EXPECT_TRUE(opened.top() > closed.bottom() || opened.bottom() < closed.top())
          << c.box << ": list " << opened.top() << ".." << opened.bottom() << ", box "
          << closed.top() << ".." << closed.bottom();
      box->hidePopup();
    }
  }
}

}  // namespace
}  // namespace ledcard::ui::testing
