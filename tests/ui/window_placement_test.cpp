// The window's size, place and list columns kept between runs in SysCfg.ini, in a section of
// the program's own after the tool's: restored at the start (fitted to the screen, and
// centred when the place is on no screen), written at the end in designed pixels.
#include <QTableView>

#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

QStringList WindowSection(const QByteArray& bytes) {
  QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  const qsizetype start = lines.indexOf(QStringLiteral("[LedcardWindow]"));
  return start < 0 ? QStringList() : lines.mid(start);
}

std::vector<int> ColumnWidths(const TForm1& form) {
  std::vector<int> widths;
  for (int column = 0; column < 4; ++column) {
    widths.push_back(form.devices().lvModList->columnWidth(column));
  }
  return widths;
}

TEST(WindowPlacement, TheSizePlaceAndColumnsLeftLastTimeAreTakenAtTheScaleInForce) {
  FormHarness harness;
  harness.scale = 1.25;
  harness.WriteSettings(
      "[Params]\nDHCP=1\n[LedcardWindow]\nLeft=120\nTop=80\nWidth=700\nHeight=600\n"
      "ColumnWidths=70,110,160,130\n");
  TForm1& form = harness.Start();
  EXPECT_EQ(form.size(), QSize(875, 750));
  EXPECT_EQ(form.pos(), QPoint(120, 80));
  EXPECT_EQ(ColumnWidths(form), (std::vector<int>{88, 138, 200, 163}));
}

TEST(WindowPlacement, APlaceOnNoScreenIsCentredAndASizeTooLargeIsFitted) {
  FormHarness harness;
  harness.screenArea = QRect(0, 0, 1366, 728);
  harness.WriteSettings("[LedcardWindow]\nLeft=3000\nTop=2000\nWidth=1600\nHeight=1200\n");
  TForm1& form = harness.Start();
  const QSize frame(TForm1::kFrameAllowanceWidth, TForm1::kFrameAllowanceHeight);
  EXPECT_EQ(form.size() + frame, QSize(1366, 728));
  EXPECT_EQ(form.pos(), QPoint(0, 0));

  FormHarness other;
  other.screenArea = QRect(0, 0, 1366, 728);
  other.WriteSettings("[LedcardWindow]\nLeft=-3000\nTop=100\nWidth=700\nHeight=500\n");
  TForm1& centred = other.Start();
  EXPECT_EQ(centred.pos(),
            QPoint((1366 - 700 - frame.width()) / 2, (728 - 500 - frame.height()) / 2));
}

TEST(WindowPlacement, TheEndWritesItInDesignedPixelsWithoutTheDnsGroup) {
  FormHarness harness;
  harness.scale = 1.5;
  harness.WriteSettings("[LgType]\r\nLgType=2\r\n; the operator's\r\n");
  TForm1& form = harness.Start();
  form.resize(1200, 900);
  form.move(30, 45);
  form.devices().lvModList->setColumnWidth(1, 210);
  form.panel().rBtnServerDomain->setChecked(true);
  ASSERT_EQ(form.height(), 900 + 75);
  harness.Destroy();
  EXPECT_TRUE(harness.SettingsBytes().startsWith("[LgType]\r\nLgType=2\r\n; the operator's\r\n"));
  EXPECT_EQ(WindowSection(harness.SettingsBytes()),
            (QStringList{QStringLiteral("[LedcardWindow]"), QStringLiteral("Left=30"),
                         QStringLiteral("Top=45"), QStringLiteral("Width=800"),
                         QStringLiteral("Height=600"), QStringLiteral("Maximized=0"),
                         QStringLiteral("ColumnWidths=60,140,150,120")}));
  // The next run takes it back.
  TForm1& again = harness.Start();
  EXPECT_EQ(again.size(), QSize(1200, 900));
  EXPECT_EQ(again.devices().lvModList->columnWidth(1), 210);
}

}  // namespace
}  // namespace ledcard::ui::testing
