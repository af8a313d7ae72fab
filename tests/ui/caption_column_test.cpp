// The panel's caption columns paint themselves; they must look exactly as the one-column
// read-only table they stand for: grid, text place, eliding, colours, at every scale and on
// screens that Qt scales.
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include "ui/caption_column.h"
#include "ui/design_scale.h"
#include "ui/field_label.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// The table as a caption column was once made.
std::unique_ptr<QTableWidget> ReferenceTable(const QStringList& texts, const DesignScale& scale) {
  auto table = std::make_unique<QTableWidget>(static_cast<int>(texts.size()), 1);
  table->horizontalHeader()->hide();
  table->verticalHeader()->hide();
  table->verticalHeader()->setMinimumSectionSize(1);
  table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->verticalHeader()->setDefaultSectionSize(scale.px(CaptionColumn::kRowHeight));
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table->setColumnWidth(0, scale.px(CaptionColumn::kColumnWidth));
  table->setShowGrid(true);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionMode(QAbstractItemView::NoSelection);
  table->setFocusPolicy(Qt::NoFocus);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table->setFrameShape(QFrame::NoFrame);
  table->setWordWrap(false);
  for (int row = 0; row < texts.size(); ++row) {
    auto* item = new QTableWidgetItem(texts[row]);
    item->setFlags(Qt::ItemIsEnabled);
    table->setItem(row, 0, item);
  }
  return table;
}

// Painted as on a screen that Qt scales by the given ratio.
QImage Rendered(QWidget& widget, double pixelRatio) {
  QImage image(widget.size() * pixelRatio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(pixelRatio);
  image.fill(Qt::black);
  widget.render(&image);
  return image;
}

int DifferingPixels(const QImage& first, const QImage& second) {
  if (first.size() != second.size()) return first.width() * first.height();
  int differing = 0;
  for (int y = 0; y < first.height(); ++y) {
    for (int x = 0; x < first.width(); ++x) differing += first.pixel(x, y) != second.pixel(x, y);
  }
  return differing;
}

TEST(CaptionColumn, PaintsAsTheOneColumnTableItStandsFor) {
  const QStringList texts = {QStringLiteral("Pixels Width"), QString(),
                             QStringLiteral("A caption far too long for its one column of cells"),
                             QString::fromUtf8("扫描方式"), QStringLiteral("485 address")};
  // The design scale where Qt leaves the screen unscaled, and Qt's own scaling where the design
  // scale is then 1 (on a 120-dpi screen Qt scales by 1.25 and the design scale stays 1).
  const struct {
    double factor, pixelRatio;
  } cases[] = {{1.0, 1.0}, {1.5, 1.0}, {1.0, 1.25}, {1.0, 1.5}, {1.0, 2.0}};
  for (const auto& c : cases) {
    const DesignScale scale(c.factor);
    QFont font = scale.font(SansSerifFamilies(), 11);
    QPalette colours;
    colours.setColor(QPalette::Base, QColor(255, 251, 240));

    CaptionColumn column(QStringLiteral("lvCaptions"), static_cast<int>(texts.size()), scale,
                         nullptr);
    for (int row = 0; row < texts.size(); ++row) column.setRowText(row, texts[row]);
    const std::unique_ptr<QTableWidget> table = ReferenceTable(texts, scale);
    // Taller and wider than the rows: the space past the grid is painted too.
    const QRect area = scale.rect(0, 0, 130, 110);
    for (QWidget* widget : {static_cast<QWidget*>(&column), static_cast<QWidget*>(table.get())}) {
      widget->setFont(font);
      widget->setPalette(colours);
      widget->setGeometry(area);
    }

    EXPECT_EQ(DifferingPixels(Rendered(column, c.pixelRatio), Rendered(*table, c.pixelRatio)), 0)
        << "scale " << c.factor << ", device pixel ratio " << c.pixelRatio;
    EXPECT_EQ(column.rowTexts(), texts);
  }
}

TEST(CaptionColumn, EachRowThatNamesAControlIsALabelOfItsOwnThatPaintsNothing) {
  const DesignScale scale(1.25);
  QWidget block;
  block.resize(scale.size(303, 60));
  CaptionColumn column(QStringLiteral("lvCaptions"), 3, scale, &block);
  column.setGeometry(scale.rect(0, 0, 130, 54));
  QLineEdit first(&block), third(&block);
  column.labelRow(0, &first);
  column.labelRow(2, &third);
  QWidget elsewhere;
  QLineEdit notBeside(&elsewhere);
  column.labelRow(1, &notBeside);  // a label names only a control of the same parent
  column.setRowText(0, QStringLiteral("Pixels Width"));
  column.setRowText(2, QStringLiteral("  Pixels Color  "));

  ASSERT_NE(column.rowLabel(0), nullptr);
  EXPECT_EQ(column.rowLabel(1), nullptr);
  ASSERT_NE(column.rowLabel(2), nullptr);
  EXPECT_EQ(column.rowLabel(0)->buddy(), &first);
  EXPECT_EQ(column.rowLabel(2)->buddy(), &third);
  EXPECT_EQ(column.rowLabel(2)->parentWidget(), &block);
  EXPECT_EQ(column.rowLabel(2)->geometry(),
            QRect(0, 2 * column.rowHeight(), column.columnWidth(), column.rowHeight()));
  EXPECT_EQ(column.rowLabel(0)->caption(), QStringLiteral("Pixels Width"));
  EXPECT_EQ(column.rowLabel(2)->caption(), QStringLiteral("Pixels Color"));
  EXPECT_TRUE(column.rowLabel(0)->testAttribute(Qt::WA_TransparentForMouseEvents));

  // Over the column, the label leaves its painting as it was.
  QImage under = Rendered(column, 1.0);
  QImage image = under.copy();
  column.rowLabel(0)->render(&image, column.rowLabel(0)->pos(), QRegion(), QWidget::DrawChildren);
  EXPECT_EQ(DifferingPixels(image, under), 0);
}

TEST(CaptionColumn, RowsOutsideTheColumnAreNotRows) {
  CaptionColumn column(QStringLiteral("lvCaptions"), 3, DesignScale(1.0), nullptr);
  column.setRowText(3, QStringLiteral("past the end"));
  column.setRowText(-1, QStringLiteral("before the start"));
  EXPECT_EQ(column.rowTexts(), QStringList(3));
  EXPECT_EQ(column.rowText(3), QString());
}

}  // namespace
}  // namespace ledcard::ui::testing
