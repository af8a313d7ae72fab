// The About window: its texts in the language in force, its layout, and how it closes.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/about_window.h"
#include "ui/design_scale.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

struct Seen {
  QString caption, rights, version;
  bool modal = false;
  QSize size;
};

// Opens the About window from the menu and reads it while it is up.
Seen OpenAbout(TForm1& form) {
  Seen seen;
  // Queued before the menu action is triggered, because the modal window holds up trigger() until
  // it closes. The timer then fires inside the window's own event loop.
  QTimer::singleShot(0, [&seen] {
    auto* about = qobject_cast<TForm2*>(QApplication::activeModalWidget());
    ASSERT_NE(about, nullptr);
    seen.caption = about->windowTitle();
    seen.rights = Control<QLabel>(*about, "lbVersion")->text();
    seen.version = Control<QLabel>(*about, "lbVerNo")->text();
    seen.modal = about->isModal();
    seen.size = about->size();
    // Closing the window here is what lets trigger() return; without the click the test would
    // hang.
    Control<QPushButton>(*about, "Button1")->click();
  });
  form.menus().menu_sub_about->trigger();
  return seen;
}

TEST(AboutWindow, CarriesTheLanguageInForceAndTheVersion) {
  FormHarness english;
  english.WriteSettings("[LgType]\nLgType=2\n");
  const Seen en = OpenAbout(english.Start());
  EXPECT_EQ(en.caption, QStringLiteral("About..."));
  EXPECT_EQ(en.version, QStringLiteral("Version   V3.70"));
  EXPECT_TRUE(en.rights.startsWith(QStringLiteral("All Rights Reserved")))
      << en.rights.toStdString();
  EXPECT_TRUE(en.modal);
  EXPECT_EQ(en.size, QSize(306, 150));

  FormHarness chinese;
  // No settings are written this time, so the Chinese texts follow from the locale alone, whereas
  // the first form takes English from LgType=2.
  chinese.locale = "CHS";
  const Seen zh = OpenAbout(chinese.Start());
  EXPECT_EQ(zh.caption, Utf8("关于..."));
  EXPECT_TRUE(zh.rights.startsWith(Utf8("版权所有")));
  EXPECT_EQ(zh.version, QStringLiteral("Version   V3.70"));
}

TEST(AboutWindow, ControlsStandWhereTheyAreDesignedAndScaleWithTheWindow) {
  const struct {
    const char* name;
    QRect geometry;
  } controls[] = {{"Image1", QRect(46, 30, 35, 33)},
                  {"lbVersion", QRect(108, 26, 149, 22)},
                  {"lbVerNo", QRect(131, 63, 112, 22)},
                  {"Button1", QRect(189, 106, 97, 25)}};
  TForm2 normal(DesignScale(1.0), QStringLiteral("V3.70"));
  for (const auto& c : controls) {
    EXPECT_EQ(Control<QWidget>(normal, c.name)->geometry(), c.geometry) << c.name;
  }
  TForm2 large(DesignScale(1.25), QStringLiteral("V3.70"));
  // Each value is scaled and rounded by itself, halves upwards: 306 gives 382.5 and so 383, 150
  // gives 187.5 and so 188. The button's width is 97 * 1.25 = 121.25, so 121; taking it from the
  // rounded edges 236 and 358 would give 122.
  EXPECT_EQ(large.size(), QSize(383, 188));
  EXPECT_EQ(Control<QWidget>(large, "Button1")->geometry(), QRect(236, 133, 121, 31));
}

TEST(AboutWindow, ClosesOnTheButtonAndOnTheEmptyAreaButNotOnALabel) {
  {
    TForm2 about(DesignScale(1.0), QStringLiteral("V3.70"));
    about.show();
    // The clicks on the labels come first, since a window that closed on them could not show the
    // later click on the empty area to be the cause.
    QTest::mouseClick(Control<QLabel>(about, "lbVersion"), Qt::LeftButton);
    QTest::mouseClick(Control<QLabel>(about, "Image1"), Qt::LeftButton);
    EXPECT_TRUE(about.isVisible());
    // In the 306x150 window this point lies below the icon and the texts and left of the button,
    // which starts at x = 189.
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(10, 140));
    EXPECT_FALSE(about.isVisible());
    EXPECT_EQ(about.result(), QDialog::Accepted);
  }
  {
    TForm2 about(DesignScale(1.0), QStringLiteral("V3.70"));
    about.show();
    QTest::mouseClick(Control<QPushButton>(about, "Button1"), Qt::LeftButton);
    EXPECT_FALSE(about.isVisible());
  }
}

}  // namespace
}  // namespace ledcard::ui::testing
