// The window by the keyboard alone: Enter reads the row in hand, the arrows choose a row as a
// click does, Tab takes the list as one stop and walks the panel top to bottom, and the
// toolbar's commands answer their keys.
#include <QApplication>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "ui/device_list_model.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Three cards of firmware 53 (read by IP) at 192.168.1.100 to .102, listed.
void ListThreeCards(FormHarness& harness) {
  std::vector<QByteArray> replies;
  for (int card = 0; card < 3; ++card) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "%02X", 100 + card);
    replies.push_back(Hex(std::string("A1 04 06 00 1A 2B 3C 4D ") + hex + " FF A1 05 04 C0 A8 01 " +
                          hex + " FF A1 20 01 35 FF"));
  }
  harness.Discover(replies);
  for (const protocol::DeviceRow& row : harness.conversation.DeviceList().rows()) {
    harness.form().devices().model->appendRow(row);
  }
}

// The window shown and active, so that the keys reach it as an operator's would.
TForm1& ActiveForm(FormHarness& harness, const char* settings = "[Params]\nDHCP=1\n") {
  harness.WriteSettings(settings);
  TForm1& form = harness.Start();
  QApplication::setActiveWindow(&form);
  form.activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
  return form;
}

void MakeCurrent(TForm1& form, int row) {
  QTableView* list = form.devices().lvModList;
  list->setFocus();
  list->selectionModel()->setCurrentIndex(
      list->model()->index(row, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// The window active with three cards listed.
class Keyboard : public ::testing::Test {
 protected:
  void SetUp() override {
    form_ = &ActiveForm(harness_);
    ListThreeCards(harness_);
  }
  TForm1& form() { return *form_; }
  QTableView* list() { return form_->devices().lvModList; }
  const link::ConversationState& state() { return form_->conversation().state(); }

  FormHarness harness_;
  TForm1* form_ = nullptr;
};

int ReadsSent(const FormHarness& harness) {
  int reads = 0;
  for (protocol::CardRequestKind kind : harness.SentRequests()) {
    reads += kind == protocol::CardRequestKind::ReadByIp ? 1 : 0;
  }
  return reads;
}

TEST(KeyboardEnter, OnARowReadsThatCardAsADoubleClickDoes) {
  for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
    FormHarness harness;
    TForm1& form = ActiveForm(harness);
    ListThreeCards(harness);
    MakeCurrent(form, 1);
    QTest::keyClick(form.devices().lvModList, key);
    EXPECT_EQ(ReadsSent(harness), 1) << key;
    EXPECT_EQ(form.conversation().state().SelectedDeviceIP, QStringLiteral("192.168.1.101"));
    EXPECT_EQ(form.conversation().state().SelectedDeviceMAC,
              (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x65}));
  }
}

TEST_F(Keyboard, ADoubleClickWithTheMouseReadsTheCardOnce) {
  const QPoint row = list()->visualRect(list()->model()->index(2, 1)).center();
  QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, row);
  QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, row);
  EXPECT_EQ(ReadsSent(harness_), 1);
  EXPECT_EQ(state().SelectedDeviceIP, QStringLiteral("192.168.1.102"));
}

TEST_F(Keyboard, TheArrowsChooseARowAsAClickDoesAndReadNothing) {
  MakeCurrent(form(), 0);
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(list()->currentIndex().row(), 1);
  EXPECT_EQ(state().SelectedDeviceIP, QStringLiteral("192.168.1.101"));
  QTest::keyClick(list(), Qt::Key_Down);
  EXPECT_EQ(state().SelectedDeviceIP, QStringLiteral("192.168.1.102"));
  EXPECT_EQ(ReadsSent(harness_), 0) << "choosing a row reads nothing";
}

TEST_F(Keyboard, TabLeavesTheListInOnePressEitherWay) {
  MakeCurrent(form(), 0);
  QTest::keyClick(list(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), form().devices().edtInnerCode_Hex);
  EXPECT_EQ(list()->currentIndex().row(), 0) << "the row in hand stays";

  MakeCurrent(form(), 2);
  QTest::keyClick(list(), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), form().devices().btRefresh);
}

TEST_F(Keyboard, TabWalksThePanelTopToBottomThenTheToolbarTheListAndTheIdentity) {
  TForm1& form = this->form();
  form.panel().edtPLen->setFocus();
  QStringList walked;
  for (int press = 0; press < 80; ++press) {
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr || (press > 0 && focus == form.panel().edtPLen)) break;
    walked << focus->objectName();
    QTest::keyClick(focus, Qt::Key_Tab);
  }
  // The DNS group is hidden while the server is given by IP; the Stop button while no write to
  // several cards runs. The server's radio buttons are one stop, as the platform makes them.
  const char* const names[] = {"edtPLen",
                               "edtPHeight",
                               "cmdPClor",
                               "cmdScan",
                               "cmdDLamp",
                               "cmdNLamp",
                               "cmdOE",
                               "cmdDataBit",
                               "cmdSContent",
                               "cmdCF",
                               "cmdRowOrder",
                               "cmdEmptyDisplay",
                               "cmdComm",
                               "cmdBaud",
                               "cmdRate",
                               "cmdTrans",
                               "cmd485Addr",
                               "rGCfg_item0",
                               "edtIP1",
                               "edtIP2",
                               "edtIP3",
                               "edtIP4",
                               "edtC1",
                               "edtC2",
                               "edtC3",
                               "edtC4",
                               "edtGate1",
                               "edtGate2",
                               "edtGate3",
                               "edtGate4",
                               "rBtnServerIP",
                               "edtDIP1",
                               "edtDIP2",
                               "edtDIP3",
                               "edtDIP4",
                               "edtDomain",
                               "edtDPort",
                               "btSModm",
                               "btSend",
                               "btRefresh",
                               "lvModList",
                               "edtInnerCode_Hex",
                               "edtInnerCode_Dec",
                               "edtVersion",
                               "edtMACAddr"};
  QStringList expected;
  for (const char* name : names) expected << QString::fromLatin1(name);
  EXPECT_EQ(walked, expected) << walked.join(QStringLiteral(" ")).toStdString();
}

TEST_F(Keyboard, TheToolbarsKeysPressItsButtonsOnlyWhenTheyCanBePressed) {
  TForm1& form = this->form();
  form.panel().edtPLen->setFocus();
  QSignalSpy submitted(form.devices().btSend, &QPushButton::clicked);
  QSignalSpy refreshed(form.devices().btRefresh, &QPushButton::clicked);
  MessageCatcher messages;

  QTest::keySequence(&form, TForm1::SubmitKey());
  EXPECT_EQ(submitted.count(), 1);
  // The empty panel is refused as the button's click is.
  ASSERT_EQ(messages.messages.size(), 1u);
  QTest::keySequence(&form, TForm1::RefreshKey());
  EXPECT_EQ(refreshed.count(), 1);

  form.devices().btSend->setEnabled(false);
  form.devices().btRefresh->setEnabled(false);
  QTest::keySequence(&form, TForm1::SubmitKey());
  QTest::keySequence(&form, TForm1::RefreshKey());
  EXPECT_EQ(submitted.count(), 1);
  EXPECT_EQ(refreshed.count(), 1);
  EXPECT_EQ(form.devices().btSend->toolTip(),
            QStringLiteral("Submit changes (%1)")
                .arg(TForm1::SubmitKey().toString(QKeySequence::NativeText)));
}

TEST_F(Keyboard, TheSearchKeyStartsASearchFromTheMenusItem) {
  TForm1& form = this->form();
  EXPECT_EQ(form.menus().menu_sub_search_device->shortcut(), TForm1::SearchKey());
  QTest::keySequence(&form, TForm1::SearchKey());
  ASSERT_NE(form.state().OpenSearchWindow, nullptr);
  form.conversation().tSendSpan()->stop();
  StopSearch(form.state().OpenSearchWindow);
}

}  // namespace
}  // namespace ledcard::ui::testing
