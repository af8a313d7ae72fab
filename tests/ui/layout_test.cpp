// The window's layout in every language at 96, 120 and 144 dots per inch: no text of the panel
// cut (each text's width against the room its widget gives it), choice lists as wide as their
// longest entry, a window that fits the screens it is made for, and that scrolls rather than
// overlaps below the size its blocks need.
#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTest>

#include "protocol/card_side.h"
#include "support/wine.h"
#include "ui/caption_column.h"
#include "ui/caption_panel.h"
#include "ui/device_list_model.h"
#include "ui/drop_down_list.h"
#include "ui/radio_group.h"
#include "ui/search_window.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

constexpr double kScales[] = {1.0, 1.25, 1.5};
constexpr int kLanguages[] = {i18n::SimplifiedChinese, i18n::TraditionalChinese, i18n::English};

// What a failure says: the widget, the text, its width and its room.
struct Cut {
  std::string widget;
  QString text;
  int width;
  int room;
  bool operator==(const Cut&) const = default;
};
void PrintTo(const Cut& cut, std::ostream* out) {
  *out << cut.widget << " \"" << cut.text.toStdString() << "\" " << cut.width << " > " << cut.room;
}

class Measure {
 public:
  // A text drawn in `room` pixels with `font`.
  void Text(const QString& widget, const QString& text, const QFont& font, int room) {
    if (text.trimmed().isEmpty()) return;
    const int width = QFontMetrics(font).horizontalAdvance(text);
    if (width > room) cuts.push_back({widget.toStdString(), text, width, room});
  }
  // A button (push, radio, check box) needs its size hint's width for its text.
  void Button(QAbstractButton* button) {
    const int needed = button->sizeHint().width();
    if (needed > button->width()) {
      cuts.push_back({button->objectName().toStdString(), button->text(), needed, button->width()});
    }
  }
  std::vector<Cut> cuts;
};

// A caption column's row as a table's cell: the text between the style's margins, left of the
// grid line.
void MeasureColumn(Measure& measure, const CaptionColumn* column) {
  const int margin =
      column->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, column) + 1;
  for (int row = 0; row < column->rowCount(); ++row) {
    measure.Text(column->objectName(), column->rowText(row), column->font(),
                 column->columnWidth() - 1 - 2 * margin);
  }
}

// A panel's caption runs from its left edge to the first control beside it, or to its edge.
void MeasurePanel(Measure& measure, const CaptionPanel* panel) {
  int room = panel->contentsRect().width();
  for (const QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (child->isHidden() || child->inherits("ledcard::ui::FieldLabel")) continue;
    if (child->geometry().left() > 0) room = std::min(room, child->geometry().left());
  }
  measure.Text(panel->objectName(), panel->caption(), panel->font(), room);
}

std::vector<Cut> CutTexts(TForm1& form) {
  Measure measure;
  const ParameterPanel& p = form.panel();
  const DevicePane& d = form.devices();
  for (const CaptionColumn* column : {p.lvSizeSet, p.lvCommInterface, p.lvIPInfo}) {
    MeasureColumn(measure, column);
  }
  for (const CaptionPanel* panel :
       {p.pnSizeSet, p.pnCommInterface, p.pnIPInfo, p.pnDnsServer, p.pnServerCfg, p.pnServerPort,
        d.pnInternalCode, d.pnSoftwearVersion, d.pnMacAddr}) {
    MeasurePanel(measure, panel);
  }
  for (QAbstractButton* button :
       {static_cast<QAbstractButton*>(p.rBtnServerIP),
        static_cast<QAbstractButton*>(p.rBtnServerDomain), static_cast<QAbstractButton*>(d.btSModm),
        static_cast<QAbstractButton*>(d.btSend), static_cast<QAbstractButton*>(d.btRefresh)}) {
    measure.Button(button);
  }
  for (int i = 0; i < p.rGCfg->count(); ++i) measure.Button(p.rGCfg->button(i));
  // The DNS box's caption in both of its states.
  for (bool ticked : {true, false}) {
    p.cbDNSAddr->setChecked(ticked);
    measure.Button(p.cbDNSAddr);
  }
  return measure.cuts;
}

TEST(Layout, NoTextOfThePanelIsCutInAnyLanguageAtAnyScale) {
  if (testsupport::UnderWine()) {
    GTEST_SKIP() << "under Wine the offscreen platform finds no font: every character is an "
                    "empty box of one width, so no text is measured as a font draws it";
  }
  for (const double scale : kScales) {
    FormHarness harness;
    harness.scale = scale;
    harness.WriteSettings("[Params]\nDHCP=1\n");
    TForm1& form = harness.Start();
    form.panel().rBtnServerDomain->setChecked(true);
    for (int language : kLanguages) {
      form.ApplyLanguage(language);
      EXPECT_EQ(CutTexts(form), std::vector<Cut>{}) << "at " << scale << ", language " << language;
    }
  }
}

// Each entry shows whole, or cut with "…" and whole in the box's tooltip; the open list is wide
// enough for every entry, its scroll bar beside them.
TEST(Layout, AChoiceBoxShowsItsEntryWholeOrInItsTooltipAndItsListFitsEveryEntry) {
  for (const double scale : kScales) {
    FormHarness harness;
    harness.scale = scale;
    TForm1& form = harness.Start();
    for (int language : kLanguages) {
      form.ApplyLanguage(language);
      for (QComboBox* choice : form.panel().choiceBoxes) {
        auto* box = static_cast<DropDownList*>(choice);
        const std::string name = box->objectName().toStdString() + " at " + std::to_string(scale) +
                                 ", language " + std::to_string(language);
        for (int entry = 0; entry < box->count(); ++entry) {
          box->setCurrentIndex(entry);
          const QString whole = box->itemText(entry);
          if (box->shownText() == whole) {
            EXPECT_TRUE(box->toolTip().isEmpty()) << name;
          } else {
            EXPECT_TRUE(box->shownText().endsWith(QChar(0x2026))) << name;
            EXPECT_EQ(box->toolTip(), whole) << name;
          }
        }
        box->showPopup();
        QAbstractItemView* list = box->view();
        const int margin =
            list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
        const QScrollBar* bar = list->verticalScrollBar();
        const int room = list->viewport()->width() - 2 * margin;
        EXPECT_GE(list->parentWidget()->width(), box->width()) << name;
        for (int entry = 0; entry < box->count(); ++entry) {
          EXPECT_LE(list->fontMetrics().horizontalAdvance(box->itemText(entry)), room)
              << name << ": " << box->itemText(entry).toStdString()
              << (bar->isVisible() ? " (with its scroll bar)" : "");
        }
        box->hidePopup();
      }
    }
  }
}

TEST(Layout, TheWindowFitsTheScreensItIsMadeFor) {
  struct Case {
    double scale;
    QRect area;  // the screen less a task bar
    const char* settings;
  } const cases[] = {
      {1.0, QRect(0, 0, 1366, 728), "[Params]\nDHCP=1\n"},
      {1.0, QRect(0, 0, 1366, 728), "[Params]\nDHCP=0\n"},
      {1.25, QRect(0, 0, 1600, 860), "[Params]\nDHCP=1\n"},
      {1.5, QRect(0, 0, 1920, 1020), "[Params]\nDHCP=1\n"},
  };
  for (const Case& c : cases) {
    FormHarness harness;
    harness.scale = c.scale;
    harness.screenArea = c.area;
    harness.WriteSettings(c.settings);
    TForm1& form = harness.Start();
    const auto fits = [&] {
      const QSize frame = form.frameGeometry().size() - form.size();
      const QSize allowance = frame.isEmpty()
                                  ? QSize(std::lround(TForm1::kFrameAllowanceWidth * c.scale),
                                          std::lround(TForm1::kFrameAllowanceHeight * c.scale))
                                  : frame;
      return c.area.contains(QRect(form.frameGeometry().topLeft(), form.size() + allowance));
    };
    EXPECT_TRUE(fits()) << c.scale << " " << c.settings << ": " << form.width() << " x "
                        << form.height();
    form.panel().rBtnServerDomain->setChecked(true);
    EXPECT_TRUE(fits()) << "with the DNS group, at " << c.scale;
    form.panel().rBtnServerIP->setChecked(true);
    EXPECT_TRUE(fits()) << "without it again, at " << c.scale;
  }
}

TEST(Layout, BelowTheSizeItsBlocksNeedTheWindowScrollsRatherThanOverlaps) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  form.panel().rBtnServerDomain->setChecked(true);
  form.resize(700, 500);
  QApplication::processEvents();
  const QWidget* column = form.panel().Panel1;
  int bottom = 0;
  for (const QWidget* block : column->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (block->isHidden()) continue;
    EXPECT_GE(block->y(), bottom) << block->objectName().toStdString()
                                  << " overlaps the block above";
    bottom = std::max(bottom, block->geometry().bottom() + 1);
  }
  EXPECT_LE(bottom, column->height());
  auto* scroll = form.findChild<QScrollArea*>(QStringLiteral("WorkspaceScroll"));
  ASSERT_NE(scroll, nullptr);
  EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
  EXPECT_TRUE(scroll->horizontalScrollBar()->isVisible());
  // The field with the focus is brought into sight.
  QApplication::setActiveWindow(&form);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  form.panel().edtDomain->setFocus();
  QTest::keyClick(form.panel().edtDomain, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), form.panel().edtDPort);
  const QRect port(form.panel().edtDPort->mapTo(scroll->viewport(), QPoint()),
                   form.panel().edtDPort->size());
  EXPECT_TRUE(scroll->viewport()->rect().contains(port));

  form.resize(100, 100);
  EXPECT_EQ(form.size(), QSize(TForm1::kMinimumWidth, TForm1::kMinimumHeight));
}

TEST(Layout, TheWindowKeepsItsHeightWhileSeveralCardsAreWritten) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  StartWritingTwoCards(harness);
  ASSERT_TRUE(form.conversation().writingSeveral());
  const int height = form.height();
  form.panel().rBtnServerDomain->setChecked(true);
  EXPECT_FALSE(form.panel().pnDnsMode->isHidden());
  EXPECT_EQ(form.height(), height);
  form.panel().rBtnServerIP->setChecked(true);
  EXPECT_EQ(form.height(), height);
}

}  // namespace
}  // namespace ledcard::ui::testing
