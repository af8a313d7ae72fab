// The parameter panel's own rules: digits only in the numeric edits, the DNS fields following
// the check box and the configuration mode, the DNS group following the server choice, the
// panel emptied, the comma-text fill.
#include <QClipboard>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "painted_colours.h"
#include "support/wine.h"
#include "ui/caption_panel.h"
#include "ui/color_contrast.h"
#include "ui/comma_text.h"
#include "ui/device_list_model.h"
#include "ui/panel_colors.h"
#include "ui/radio_group.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

const char* const kNumericEdits[] = {
    "edtPLen", "edtPHeight", "edtIP1",   "edtIP2",   "edtIP3",   "edtIP4",   "edtC1",   "edtC2",
    "edtC3",   "edtC4",      "edtGate1", "edtGate2", "edtGate3", "edtGate4", "edtDNS1", "edtDNS2",
    "edtDNS3", "edtDNS4",    "edtDIP1",  "edtDIP2",  "edtDIP3",  "edtDIP4",  "edtDPort"};

TEST(DigitFilter, EveryNumericEditTakesDigitsAndBackspaceOnly) {
  FormHarness harness;
  TForm1& form = harness.Start();
  // Ties the list above to the panel's own: a numeric edit added to the panel but not named here
  // fails on the count of 23.
  EXPECT_EQ(form.panel().numericEdits.size(), std::size(kNumericEdits));
  for (const char* name : kNumericEdits) {
    QLineEdit* edit = Control<QLineEdit>(form, name);
    ASSERT_NE(edit, nullptr);
    // A disabled widget ignores key events, so an edit that happens to be off would stay empty and
    // fail for the wrong reason.
    edit->setEnabled(true);
    edit->clear();
    // Letter, space, minus, point and tab are each dropped while the digits around them go in,
    // leaving 123; Backspace then removes the 3.
    QTest::keyClicks(edit, QStringLiteral("1a 2-.3\t"));
    EXPECT_EQ(edit->text(), QStringLiteral("123")) << name;
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QStringLiteral("12")) << name;
  }
}

TEST(DigitFilter, PastedTextIsHeldToTheSameRule) {
  FormHarness harness;
  TForm1& form = harness.Start();
  QLineEdit* edit = form.panel().edtDPort;
  edit->setText(QStringLiteral("80"));
  // The cursor goes to the end with nothing selected, so a paste that is accepted appends: 80 and
  // 80 give 8080.
  edit->end(false);
  QApplication::clipboard()->setText(QStringLiteral("8x"));
  edit->paste();
  // A paste with one wrong character is refused whole. Filtering it down to its digits would have
  // given 808.
  EXPECT_EQ(edit->text(), QStringLiteral("80"));
  QApplication::clipboard()->setText(QStringLiteral("80"));
  edit->paste();
  EXPECT_EQ(edit->text(), QStringLiteral("8080"));
}

TEST(DigitFilter, TextEditsTakeAnything) {
  FormHarness harness;
  TForm1& form = harness.Start();
  QTest::keyClicks(form.panel().edtDomain, QStringLiteral("led-1.example.com"));
  EXPECT_EQ(form.panel().edtDomain->text(), QStringLiteral("led-1.example.com"));
  EXPECT_TRUE(form.devices().edtVersion->isReadOnly());
  EXPECT_TRUE(form.devices().edtInnerCode_Hex->isReadOnly());
  EXPECT_TRUE(form.devices().edtInnerCode_Dec->isReadOnly());
  EXPECT_FALSE(form.devices().edtMACAddr->isReadOnly());
}

// Checks the whole DNS row after a change of the check box. The contrast is read from the
// palette's Disabled group by name, because that is the group Qt draws a disabled edit with; an
// enabled edit has only its state and background checked.
void ExpectDnsEdits(TForm1& form, bool enabled) {
  const QColor background = enabled ? colors::White() : colors::Silver();
  for (QLineEdit* edit : form.panel().edtDNS) {
    EXPECT_EQ(edit->isEnabled(), enabled) << edit->objectName().toStdString();
    EXPECT_EQ(edit->palette().color(QPalette::Base), background);
    if (!enabled) {
      EXPECT_GE(ContrastRatio(edit->palette().color(QPalette::Disabled, QPalette::Text),
                              edit->palette().color(QPalette::Disabled, QPalette::Base)),
                kReadableContrast)
          << edit->objectName().toStdString();
    }
  }
}

// What the screen shows of a disabled DNS edit, not only its palette: the text, drawn large so
// that its colour can be read off the picture, stands out from the silver.
TEST(ConfigurationMode, DisabledDnsEditsShowTheirTextReadablyOnSilver) {
  if (testsupport::UnderWine()) {
    GTEST_SKIP() << "under Wine the offscreen platform has no font that holds the digits: the "
                    "text is drawn as empty boxes, and its colour cannot be read off the picture";
  }
  FormHarness harness;
  TForm1& form = harness.Start();
  form.panel().cbDNSAddr->setChecked(false);
  QLineEdit* edit = form.panel().edtDNS[0];
  ASSERT_FALSE(edit->isEnabled());
  edit->setText(QStringLiteral("88"));
  QFont large = edit->font();
  large.setPixelSize(48);
  large.setBold(true);
  edit->setFont(large);
  // Room for both digits at 48 pixels with more silver than stroke around them: MostCommonColours
  // takes the colour covering most pixels as the background, so letters filling the edit would
  // swap the two.
  edit->resize(160, 64);
  const PaintedColours painted = MostCommonColours(edit->grab().toImage());
  EXPECT_EQ(painted.background, colors::Silver());
  EXPECT_EQ(painted.text, colors::DisabledTextOnSilver());
  EXPECT_GE(ContrastRatio(painted.text, painted.background), kReadableContrast);
}

TEST(ConfigurationMode, DhcpUnticksTheDnsBoxAndOtherModesTickIt) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  RadioGroup* group = form.panel().rGCfg;
  QCheckBox* dns = form.panel().cbDNSAddr;

  struct Case {
    int entry;
    bool ticked;
    const char* caption;
  } const cases[] = {{1, false, "DNS Auto Get"},
                     {0, true, "DNS Handle Set"},
                     {1, false, "DNS Auto Get"},
                     {2, true, "DNS Handle Set"}};
  for (const Case& c : cases) {
    QTest::mouseClick(group->button(c.entry), Qt::LeftButton);
    EXPECT_EQ(group->itemIndex(), c.entry);
    EXPECT_EQ(dns->isChecked(), c.ticked) << "entry " << c.entry;
    EXPECT_EQ(dns->text(), QString::fromLatin1(c.caption));
    ExpectDnsEdits(form, c.ticked);
  }
}

TEST(ConfigurationMode, TickingTheDnsBoxByHandEnablesTheEdits) {
  FormHarness harness;
  TForm1& form = harness.Start();
  QCheckBox* dns = form.panel().cbDNSAddr;
  ASSERT_TRUE(dns->isChecked());
  QTest::mouseClick(dns, Qt::LeftButton);
  EXPECT_FALSE(dns->isChecked());
  EXPECT_EQ(dns->text(), QStringLiteral("DNS Auto Get"));
  ExpectDnsEdits(form, false);
  QTest::mouseClick(dns, Qt::LeftButton);
  EXPECT_EQ(dns->text(), QStringLiteral("DNS Handle Set"));
  ExpectDnsEdits(form, true);
}

TEST(ServerChoice, TheDomainOptionShowsTheDnsGroupAndTheWindowGrowsByFifty) {
  FormHarness harness;
  TForm1& form = harness.Start();
  const int startHeight = form.height();
  QWidget* dnsGroup = form.panel().pnDnsMode;
  // isHidden reads the widget's own flag, so the answer does not depend on whether its parents are
  // on screen.
  ASSERT_TRUE(dnsGroup->isHidden());

  QTest::mouseClick(form.panel().rBtnServerDomain, Qt::LeftButton);
  EXPECT_FALSE(dnsGroup->isHidden());
  EXPECT_EQ(form.height(), startHeight + 50);

  // The option already chosen changes nothing.
  QTest::mouseClick(form.panel().rBtnServerDomain, Qt::LeftButton);
  // The growth is added to the current height, so a handler that ran again on the same option
  // would leave the window at startHeight + 100.
  EXPECT_EQ(form.height(), startHeight + 50);

  QTest::mouseClick(form.panel().rBtnServerIP, Qt::LeftButton);
  EXPECT_TRUE(dnsGroup->isHidden());
  EXPECT_EQ(form.height(), startHeight);
  QTest::mouseClick(form.panel().rBtnServerIP, Qt::LeftButton);
  // Likewise, a second run for the IP option would shrink the window to 50 below its starting
  // height.
  EXPECT_EQ(form.height(), startHeight);
}

TEST(ServerChoice, HidingTheDnsGroupMovesTheServerBlockToTheTop) {
  FormHarness harness;
  TForm1& form = harness.Start();
  EXPECT_EQ(form.panel().pnServerCfg->geometry().top(), 0);
  form.panel().rBtnServerDomain->setChecked(true);
  // Showing a widget only posts a layout request. Without handling events and activating the
  // layout, geometry() could still give the old top of 0.
  QApplication::processEvents();
  form.panel().pnCfg->layout()->activate();
  EXPECT_EQ(form.panel().pnServerCfg->geometry().top(), ParameterPanel::kDnsGroupHeight);
}

TEST(HandlerFiring, ACodeChangeFiresTheOperatorsHandlerOnceAndNoChangeNone) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  const int startHeight = form.height();
  const ParameterPanel& p = form.panel();

  // The window height counts ShowDnsPanel's runs: one run per change, none without one.
  p.rBtnServerDomain->setChecked(true);
  EXPECT_EQ(form.height(), startHeight + 50);
  p.rBtnServerDomain->setChecked(true);
  EXPECT_EQ(form.height(), startHeight + 50);
  p.rBtnServerIP->setChecked(true);
  EXPECT_EQ(form.height(), startHeight);

  // The spy counts clicked signals raised by setItemIndex: the first call selects entry 1 and
  // counts one, the second finds it already selected and adds none.
  QSignalSpy groupClicks(p.rGCfg, &RadioGroup::clicked);
  p.rGCfg->setItemIndex(1);
  p.rGCfg->setItemIndex(1);
  EXPECT_EQ(groupClicks.count(), 1);
  EXPECT_FALSE(p.cbDNSAddr->isChecked());
  p.rGCfg->setItemIndex(-1);  // nothing becomes selected: no click
  EXPECT_EQ(groupClicks.count(), 1);
  EXPECT_FALSE(p.cbDNSAddr->isChecked());

  QSignalSpy boxChanges(p.cbDNSAddr, &QCheckBox::toggled);
  // The group's handler has already unticked the box, so this sets the value it has and toggled
  // stays silent; only the tick after it counts.
  p.cbDNSAddr->setChecked(false);
  EXPECT_EQ(boxChanges.count(), 0);
  p.cbDNSAddr->setChecked(true);
  EXPECT_EQ(boxChanges.count(), 1);
  EXPECT_EQ(p.cbDNSAddr->text(), QStringLiteral("DNS Handle Set"));
}

TEST(ClearParameterPanel, EmptiesEveryEditAndChoiceAndNothingElse) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  Deliver(form, CompleteReply("30"));
  form.devices().model->appendRow({"1", "LED-A", "00:1A:2B:3C:4D:5E", "192.168.1.100"});
  // Proves that the reply filled the form and chose the domain option; otherwise the checks for
  // emptiness below could pass on a panel that never held anything.
  ASSERT_FALSE(form.devices().edtVersion->text().isEmpty());
  ASSERT_TRUE(form.panel().rBtnServerDomain->isChecked());

  form.ClearParameterPanel();

  // The search covers every edit under the central widget, not a list of names, so an edit added
  // later must be emptied too.
  for (QLineEdit* edit : form.centralWidget()->findChildren<QLineEdit*>()) {
    EXPECT_TRUE(edit->text().isEmpty()) << edit->objectName().toStdString();
  }
  for (QComboBox* box : form.centralWidget()->findChildren<QComboBox*>()) {
    // Both are checked because an editable combo box can keep text while no entry is current.
    EXPECT_EQ(box->currentIndex(), -1) << box->objectName().toStdString();
    EXPECT_TRUE(box->currentText().isEmpty());
  }
  EXPECT_EQ(form.devices().model->rowCount(), 1);
  // Clearing leaves the radio buttons, the check box and the configuration mode as they were,
  // along with the device row.
  EXPECT_TRUE(form.panel().rBtnServerDomain->isChecked());
  EXPECT_TRUE(form.panel().cbDNSAddr->isChecked());
  EXPECT_EQ(form.panel().rGCfg->itemIndex(), 0);
}

TEST(CommaText, SplitsAsListBoxesAlwaysHave) {
  // Outside quotes a space separates like a comma, and spaces around a comma add no item. Empty
  // text gives no items, but a,,b keeps an empty one in the middle and a trailing comma adds one
  // at the end. Quotes protect commas and spaces, and a doubled quote inside them stands for one.
  struct Case {
    const char* text;
    QStringList items;
  } const cases[] = {
      {"", {}},
      {"1,2,3", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
      {"a b,c", {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}},
      {" a , b ", {QStringLiteral("a"), QStringLiteral("b")}},
      {"a,,b", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
      {"a,", {QStringLiteral("a"), QString()}},
      {"\"x, y\",z", {QStringLiteral("x, y"), QStringLiteral("z")}},
      {"\"say \"\"hi\"\"\"", {QStringLiteral("say \"hi\"")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitCommaText(QString::fromLatin1(c.text)), c.items) << c.text;
  }
}

TEST(CommaText, FillReplacesTheEntriesAndChoosesNone) {
  QComboBox box;
  box.addItems({QStringLiteral("old"), QStringLiteral("older")});
  box.setCurrentIndex(1);
  FillComboFromCommaText(&box, QStringLiteral("9600,19200"));
  ASSERT_EQ(box.count(), 2);
  EXPECT_EQ(box.itemText(0), QStringLiteral("9600"));
  // Qt makes the first item added to an empty combo box current, so the fill has to reset the
  // index to reach -1.
  EXPECT_EQ(box.currentIndex(), -1);
}

TEST(FormCreate, TheRs485ListOffersOneToNinetyNine) {
  FormHarness harness;
  TForm1& form = harness.Create();
  QComboBox* addresses = Control<QComboBox>(form, "cmd485Addr");
  ASSERT_EQ(addresses->count(), 99);
  // The index is one below the address shown: entry 0 reads 1 and entry 98 reads 99.
  for (int i = 0; i < 99; ++i) EXPECT_EQ(addresses->itemText(i), QString::number(i + 1));
  EXPECT_EQ(addresses->currentIndex(), -1);
  QComboBox* baud = Control<QComboBox>(form, "cmdBaud");
  EXPECT_EQ(baud->count(), 5);
  EXPECT_EQ(baud->itemText(4), QStringLiteral("115200"));
}

TEST(Layout, BlocksHaveTheirDesignedSizesAndColours) {
  FormHarness harness;
  harness.WriteSettings("[Params]\nDHCP=1\n");
  TForm1& form = harness.Start();
  struct Block {
    const char* name;
    int height;
    QColor background;
  } const blocks[] = {
      {"pnSizeSet", 22, colors::White()},
      {"Panel11", 238, colors::White()},
      {"pnCommInterface", 22, colors::Cream()},
      {"Panel22", 106, colors::Cream()},
      {"pnIPInfo", 22, colors::White()},
      {"Panel9", 65, colors::White()},
      {"pnServerCfg", 22, colors::Cream()},
      {"pnServer", 72, colors::Cream()},
      {"pnInternalCode", 55, colors::ButtonFace(form.palette())},
      {"pnSoftwearVersion", 33, colors::ButtonFace(form.palette())},
      {"pnMacAddr", 32, colors::ButtonFace(form.palette())},
  };
  for (const Block& block : blocks) {
    CaptionPanel* panel = Control<CaptionPanel>(form, block.name);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->height(), block.height) << block.name;
    EXPECT_EQ(panel->backgroundColor(), block.background) << block.name;
  }
  EXPECT_EQ(Control<CaptionPanel>(form, "pnDnsMode")->height(), 50);
  EXPECT_EQ(Control<CaptionPanel>(form, "pnDnsMode")->backgroundColor(),
            colors::GradientInactiveCaption());
  EXPECT_EQ(form.panel().rGCfg->height(), 40);
  EXPECT_EQ(form.panel().Panel1->width(), 303);
  EXPECT_EQ(form.panel().pnSizeSet->textColor(), colors::Blue());
  EXPECT_EQ(form.panel().pnCommInterface->textColor(), colors::Maroon());
  EXPECT_EQ(form.panel().pnServerCfg->font().pixelSize(), 15);
  EXPECT_EQ(form.panel().edtDomain->width(), 163);
  EXPECT_EQ(form.panel().edtDPort->width(), 163);
  EXPECT_EQ(form.devices().edtInnerCode_Hex->width(), 327);
  EXPECT_EQ(form.devices().edtVersion->width(), 100);
  EXPECT_EQ(form.devices().edtMACAddr->width(), 300);
  EXPECT_EQ(form.devices().btSModm->size(), QSize(180, 30));
  EXPECT_EQ(form.devices().btSend->size(), QSize(160, 30));
  EXPECT_EQ(form.devices().btRefresh->size(), QSize(110, 30));
  EXPECT_EQ(form.devices().Panel3->height(), 40);
}

}  // namespace
}  // namespace ledcard::ui::testing
