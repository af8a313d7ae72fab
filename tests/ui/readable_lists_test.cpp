// Both device lists read well: the selected row's text on its background reaches a readable
// contrast whatever highlight the platform gives, focused or not; the column captions fit in
// every language; the search window's rows look like the main list's.
#include <QFontInfo>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>

#include <cmath>

#include "painted_colours.h"
#include "ui/apply_language.h"
#include "ui/color_contrast.h"
#include "ui/device_list_model.h"
#include "ui/device_row_delegate.h"
#include "ui/panel_colors.h"
#include "ui/search_window.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

TEST(ContrastRatio, FollowsTheAccessibilityFormula) {
  struct Case {
    QColor first, second;
    double ratio;
  } const cases[] = {
      {Qt::black, Qt::white, 21.0},
      {QColor(192, 192, 192), QColor(192, 192, 192), 1.0},
      {QColor(0, 120, 215), Qt::white, 4.50},             // Windows' selection blue, a hair short
      {QColor(255, 0, 255), QColor(48, 140, 198), 1.18},  // fuchsia text on Fusion's highlight
      {QColor(0, 0, 255), QColor(48, 140, 198), 2.33},    // blue on it
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(ContrastRatio(c.first, c.second), c.ratio, 0.01);
    EXPECT_NEAR(ContrastRatio(c.second, c.first), c.ratio, 0.01);
  }
}

// The result is checked from both sides: enough contrast to read, yet hardly more than that, so
// the colour stays as near as possible to the one the platform chose.
TEST(ReadableBackground, KeepsAReadableColourAndMovesAPaleOneJustFarEnough) {
  struct Case {
    const char* what;
    QColor background, text;
    bool darker;  // the result is darker than the background given, else lighter or equal
  } const cases[] = {
      {"Fusion's highlight under white", QColor(48, 140, 198), Qt::white, true},
      {"Windows' menu highlight under white", QColor(51, 153, 255), Qt::white, true},
      {"yellow under white", QColor(255, 220, 0), Qt::white, true},
      {"dark blue under black", QColor(40, 40, 90), Qt::black, false},
      {"mid grey under mid grey", QColor(128, 128, 128), QColor(120, 120, 120), true},
  };
  for (const Case& c : cases) {
    const QColor readable = ReadableBackground(c.background, c.text);
    const double ratio = ContrastRatio(readable, c.text);
    EXPECT_GE(ratio, kReadableContrast) << c.what;
    // The 0.2 leaves room for the steps of a colour's whole-number channels. A function that
    // simply fell back to black or white would pass the check before this one and fail here.
    EXPECT_LT(ratio, kReadableContrast + 0.2) << c.what << ": moved further than needed";
    // Under the grey text of 120, with a luminance of about 0.19, white reaches a contrast of
    // about 4.4 and black about 4.8. That background therefore has to pass the text and end up
    // darker, though it starts out lighter. The comparison is strict, so an unchanged luminance
    // counts as not darker.
    EXPECT_EQ(RelativeLuminance(readable) < RelativeLuminance(c.background), c.darker) << c.what;
  }
  // A colour that is readable already comes back exactly as given: this blue has a contrast of
  // about 5.6 with white.
  EXPECT_EQ(ReadableBackground(QColor(0, 102, 204), Qt::white), QColor(0, 102, 204));
  EXPECT_EQ(ReadableBackground(Qt::white, Qt::black), QColor(Qt::white));
}

// Card(0) is number 1 with a MAC ending in 50 and an IP ending in 100. The MAC keeps two digits in
// its last pair up to i = 49. The model is the same in each row, so painted cells differ by the
// row's colours and not by their text.
protocol::DeviceRow Card(int i) {
  return {std::to_string(i + 1), "MMMM", "00:1A:2B:3C:4D:" + std::to_string(50 + i),
          "192.168.1." + std::to_string(100 + i)};
}

// One cell of a row as the list's delegate paints it, in large bold text so that the text's
// colour can be read off the picture.
QImage PaintCell(QTableView* list, int row, QStyle::State state) {
  // No view is painting here, so the option is filled by hand. initFrom takes over the list's
  // palette, which is how a highlight set on the list reaches the delegate.
  QStyleOptionViewItem option;
  option.initFrom(list);
  option.widget = list;
  option.rect = QRect(0, 0, 320, 80);
  QFont large = list->font();
  large.setPixelSize(56);
  large.setBold(true);
  option.font = large;
  option.fontMetrics = QFontMetrics(large);
  // This replaces the state that initFrom took from the widget. Otherwise the real focus and
  // activation of the test's window would mix with the state under test.
  option.state = QStyle::State_Enabled | state;
  QImage picture(option.rect.size(), QImage::Format_RGB32);
  // A new QImage holds undefined pixels; without the fill, whatever the delegate leaves unpainted
  // would be counted as random colours.
  picture.fill(Qt::black);
  QPainter painter(&picture);
  list->itemDelegate()->paint(&painter, option,
                              list->model()->index(row, DeviceListModel::ColumnModel));
  return picture;
}

struct Highlight {
  const char* what;
  QColor background;  // invalid: the platform's own
  QColor text;
};

// The platform's own entry has to stay first: each later one replaces the list's palette and
// nothing puts the old one back. The rest mix readable pairs, such as the darker blue at about
// 5.6, with pale ones, such as the menu highlight at about 2.9. The last needs a lighter
// background instead of a darker one.
const Highlight kHighlights[] = {
    {"the platform's own", QColor(), QColor()},
    {"Windows' selection blue", QColor(0, 120, 215), Qt::white},
    {"a darker blue", QColor(0, 102, 204), Qt::white},
    {"Windows' menu highlight", QColor(51, 153, 255), Qt::white},
    {"a yellow highlight", QColor(255, 220, 0), Qt::white},
    {"a dark highlight under black text", QColor(40, 40, 90), Qt::black},
};

const QStyle::State kFocusStates[] = {
    QStyle::State_Active | QStyle::State_HasFocus,  // the list has the focus
    QStyle::State_Active,                           // another control has it
    QStyle::State_None,                             // the window is not active
};

void ExpectReadableSelection(QTableView* list, const char* which) {
  for (const Highlight& h : kHighlights) {
    QPalette palette = list->palette();
    if (h.background.isValid()) {
      // setColor without a colour group sets the active, inactive and disabled groups alike, so
      // the entry holds in each of the focus states.
      palette.setColor(QPalette::Highlight, h.background);
      palette.setColor(QPalette::HighlightedText, h.text);
      list->setPalette(palette);
    }
    // The expected colours come from the active group for all three focus states: a selected row
    // must not fade when the list or the window loses the focus.
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor highlightText = palette.color(QPalette::Active, QPalette::HighlightedText);
    // Unselected rows alternate between two text colours; one row of each kind shows that the
    // selection overrides both.
    for (int row : {0, 1}) {
      for (QStyle::State focus : kFocusStates) {
        const PaintedColours painted =
            MostCommonColours(PaintCell(list, row, QStyle::State_Selected | focus));
        const double ratio = ContrastRatio(painted.text, painted.background);
        EXPECT_GE(ratio, kReadableContrast)
            << which << ", " << h.what << ", row " << row + 1 << ", state " << focus;
        // Readability is reached by moving the background alone; the highlighted text colour must
        // arrive on the screen unchanged.
        EXPECT_EQ(painted.text, highlightText) << which << ", " << h.what;
        EXPECT_EQ(painted.background, ReadableBackground(highlight, highlightText))
            << which << ", " << h.what;
        // The comparison above would also hold if ReadableBackground moved colours needlessly.
        // This one compares with the raw highlight wherever that is readable by itself.
        if (ContrastRatio(highlight, highlightText) >= kReadableContrast) {
          EXPECT_EQ(painted.background, highlight) << which << ": a readable highlight is kept";
        }
      }
    }
  }
}

TEST(DeviceListSelection, TheSelectedRowIsReadableInTheMainList) {
  FormHarness harness;
  TForm1& form = harness.Start();
  for (int i = 0; i < 3; ++i) form.devices().model->appendRow(Card(i));
  ExpectReadableSelection(form.devices().lvModList, "main list");
}

TEST(DeviceListSelection, TheSelectedRowIsReadableInTheSearchWindow) {
  TForm3 window;
  for (int i = 0; i < 3; ++i) window.AddRow(Card(i));
  // The list is looked up by its object name, which both windows use for their own list; renaming
  // it in the search window breaks this lookup.
  ExpectReadableSelection(window.findChild<QTableView*>(QStringLiteral("lvModList")),
                          "search window");
}

TEST(DeviceListSelection, RowsThatAreNotSelectedKeepTheirColoursOnWhite) {
  FormHarness harness;
  TForm1& form = harness.Start();
  TForm3 window;
  for (int i = 0; i < 4; ++i) {
    form.devices().model->appendRow(Card(i));
    window.AddRow(Card(i));
  }
  for (QTableView* list :
       {form.devices().lvModList, window.findChild<QTableView*>(QStringLiteral("lvModList"))}) {
    // Four rows take the alternation through two full rounds: indexes 0 and 2 are fuchsia, 1 and 3
    // blue, whichever control has the focus.
    for (int row = 0; row < 4; ++row) {
      for (QStyle::State focus : kFocusStates) {
        const PaintedColours painted = MostCommonColours(PaintCell(list, row, focus));
        EXPECT_EQ(painted.background, colors::White());
        EXPECT_EQ(painted.text, row % 2 == 0 ? colors::Fuchsia() : colors::Blue()) << row + 1;
      }
    }
  }
}

// The whole list as the screen shows it: the row that a search selects is the readable one.
TEST(DeviceListSelection, TheViewPaintsTheSelectedRowOnTheReadableHighlight) {
  FormHarness harness;
  TForm1& form = harness.Start();
  for (int i = 0; i < 5; ++i) form.devices().model->appendRow(Card(i));
  QTableView* list = form.devices().lvModList;
  // The Rows flag widens the selection from column 0 to the whole row. The background is sampled
  // in the IP column, so without the flag the sample would miss the selection.
  list->selectionModel()->select(list->model()->index(2, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QImage picture = list->viewport()->grab().toImage();
  const auto backgroundAt = [&](int row) {
    const QRect cell = list->visualRect(list->model()->index(row, DeviceListModel::ColumnIp));
    return picture.pixelColor(cell.right() - 3, cell.center().y());  // right of the text
  };
  // Asking DeviceRowColors for the expected value ties the view's painting to the function, so a
  // view that draws its own highlight over the delegate's is noticed.
  EXPECT_EQ(backgroundAt(2), DeviceRowColors(2, true, list->palette()).background);
  EXPECT_GE(ContrastRatio(backgroundAt(2), list->palette().color(QPalette::HighlightedText)),
            kReadableContrast);
  // The row below the selected one stays white, so the highlight ends with its own row.
  EXPECT_EQ(backgroundAt(3), colors::White());
}

// A face narrow enough for "Order Num" in 60 pixels; without one the caption is elided.
bool NarrowFaceInstalled(const QFont& font) {
  // QFontInfo tells the face that is really used, while QFont::family() repeats the one asked for
  // even when it is not installed.
  const QString family = QFontInfo(font).family();
  return family.contains(QStringLiteral("Narrow")) ||
         family.contains(QStringLiteral("Condensed")) ||
         family.contains(QStringLiteral("MS Sans Serif"));
}

TEST(DeviceListCaptions, FitTheirColumnsInEveryLanguageAndScale) {
  for (const double scale : {1.0, 1.25}) {
    FormHarness harness;
    harness.scale = scale;
    TForm1& form = harness.Start();
    TForm3 window(nullptr, scale);
    QTableView* const lists[] = {form.devices().lvModList,
                                 window.findChild<QTableView*>(QStringLiteral("lvModList"))};
    for (int language : {0, 1, 2}) {
      ApplyLanguage(form, language);
      window.setColumnCaptions(form.languages().ColumnCaptions(DeviceListModel::ColumnCount));
      for (QTableView* list : lists) {
        QHeaderView* header = list->horizontalHeader();
        EXPECT_LT(header->font().pixelSize(), list->font().pixelSize());
        EXPECT_EQ(header->textElideMode(), Qt::ElideRight);
        if (!NarrowFaceInstalled(header->font())) {
          std::printf("no narrow face (%s): captions may be elided\n",
                      qPrintable(QFontInfo(header->font()).family()));
        }
        for (int column = 0; column < DeviceListModel::ColumnCount; ++column) {
          const QVariant caption = list->model()->headerData(column, Qt::Horizontal);
          ASSERT_FALSE(caption.toString().isEmpty());
          EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal, Qt::ToolTipRole), caption);
          if (NarrowFaceInstalled(header->font())) {
            EXPECT_LE(header->sectionSizeHint(column), header->sectionSize(column))
                << caption.toString().toStdString() << " at " << scale << ", language " << language;
          }
        }
      }
    }
  }
}

TEST(SearchWindowList, RowsLookLikeTheMainListsOneLineEighteenPixelsTimesTheScale) {
  for (const double scale : {1.0, 1.25}) {
    FormHarness harness;
    harness.scale = scale;
    TForm1& form = harness.Start();
    TForm3 window(nullptr, scale);
    // A name too long for its column would make the row taller if the text wrapped; the height
    // check below therefore covers wrapping as well.
    const protocol::DeviceRow longModel{"1", "A MODEL NAME FAR TOO LONG FOR ITS COLUMN",
                                        "02:4C:43:00:00:01", "10.77.0.2"};
    window.AddRow(longModel);
    form.devices().model->appendRow(longModel);
    QTableView* search = window.findChild<QTableView*>(QStringLiteral("lvModList"));
    QTableView* main = form.devices().lvModList;
    for (QTableView* list : {search, main}) {
      // lround rounds halves away from zero: 18 * 1.25 = 22.5 gives a row of 23 pixels.
      EXPECT_EQ(list->rowHeight(0), std::lround(18 * scale));
      EXPECT_FALSE(list->wordWrap());
      EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
      EXPECT_NE(qobject_cast<DeviceRowDelegate*>(list->itemDelegate()), nullptr);
      // The model column cuts this name off, so the tooltip has to give it whole.
      EXPECT_EQ(list->model()->data(list->model()->index(0, DeviceListModel::ColumnModel),
                                    Qt::ToolTipRole),
                QString::fromStdString(longModel.Model));
    }
    EXPECT_EQ(search->font(), main->font());
    EXPECT_EQ(search->horizontalHeader()->font(), main->horizontalHeader()->font());
    EXPECT_EQ(search->columnWidth(0), std::lround(60 * scale));
    // At 1.25 this is 137.5, so 138 pixels, while the first column comes out at exactly 75.
    EXPECT_EQ(search->columnWidth(3), std::lround(110 * scale));
  }
}

}  // namespace
}  // namespace ledcard::ui::testing
