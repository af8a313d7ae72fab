// The main window's device list: its colours, the selection a click and a double click make,
// and the clearing commands.
#include <QItemSelectionModel>
#include <QTableView>
#include <QTimer>

#include "ui/search_window.h"

#include "ui/device_list_model.h"
#include "ui/device_row_delegate.h"
#include "ui/panel_colors.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

// Puts rows straight into the table model, so the conversation keeps no search record of them and
// no packet is sent. Row i gets the number i + 1 and the address 192.168.1.(100 + i). The last MAC
// pair is the decimal text of 50 + i, which stays two digits only for counts up to 50.
void AddRows(TForm1& form, int count) {
  for (int i = 0; i < count; ++i) {
    form.devices().model->appendRow({std::to_string(i + 1), "LED-" + std::to_string(i),
                                     "00:1A:2B:3C:4D:" + std::to_string(50 + i),
                                     "192.168.1." + std::to_string(100 + i)});
  }
}

// Changes the selection without any click signal, so a test must still call ClickList or
// DoubleClickList for the form to react. The whole row replaces what was selected before.
void SelectRow(TForm1& form, int row) {
  QTableView* list = form.devices().lvModList;
  list->selectionModel()->select(list->model()->index(row, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Calls the colour rule directly with a palette, so no window is needed.
TEST(DeviceList, OddNumberedRowsAreFuchsiaAndTheSelectedRowHasTheHighlight) {
  QPalette list;
  list.setColor(QPalette::Text, colors::Blue());
  list.setColor(QPalette::Base, colors::White());
  list.setColor(QPalette::Highlight, QColor(0, 102, 204));
  list.setColor(QPalette::HighlightedText, Qt::white);
  for (int row = 0; row < 5; ++row) {
    const RowColors plain = DeviceRowColors(row, false, list);
    // The row index counts from 0 while the title counts from 1: indexes 0, 2 and 4 are the first,
    // third and fifth rows and are fuchsia.
    EXPECT_EQ(plain.text, row % 2 == 0 ? colors::Fuchsia() : colors::Blue()) << "row " << row + 1;
    EXPECT_EQ(plain.background, colors::White());
    // Selection overrides the alternation: both parities give the same highlight pair.
    const RowColors chosen = DeviceRowColors(row, true, list);
    EXPECT_EQ(chosen.text, QColor(Qt::white));
    EXPECT_EQ(chosen.background, QColor(0, 102, 204));
  }
}

TEST(DeviceList, TheColumnsHaveTheirDesignedWidths) {
  FormHarness harness;
  TForm1& form = harness.Start();
  QTableView* list = form.devices().lvModList;
  EXPECT_EQ(list->columnWidth(0), 60);
  EXPECT_EQ(list->columnWidth(1), 100);
  EXPECT_EQ(list->columnWidth(2), 150);
  EXPECT_EQ(list->columnWidth(3), 120);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list->showGrid());
}

// Row index 1 holds 192.168.1.101. The row has a MAC too, yet the selected MAC must stay all zeros
// after a single click.
TEST(DeviceList, ASingleClickTakesTheRowsIpOnly) {
  FormHarness harness;
  TForm1& form = harness.Start();
  AddRows(form, 3);
  SelectRow(form, 1);
  ClickList(form);
  EXPECT_EQ(form.conversation().state().SelectedDeviceIP, QStringLiteral("192.168.1.101"));
  EXPECT_EQ(form.conversation().state().SelectedDeviceMAC, (MacBytes{}));
  EXPECT_TRUE(harness.cards.sent().empty()) << "a click reads nothing";
}

TEST(DeviceList, ADoubleClickSelectsTheCardClearsThePanelAndQueries) {
  struct Case {
    const char* reply;  // the card's discovery reply, version byte last
    bool byMac;
  } const cases[] = {
      {"A1 04 06 00 1A 2B 3C 4D 5E FF A1 05 04 C0 A8 01 64 FF A1 20 01 35 FF", false},  // 53
      {"A1 04 06 00 1A 2B 3C 4D 5E FF A1 05 04 C0 A8 01 64 FF A1 20 01 36 FF", true},   // 54
  };
  for (const Case& c : cases) {
    FormHarness harness;
    TForm1& form = harness.Start();
    harness.Discover({Hex(c.reply)});
    ASSERT_EQ(form.conversation().DeviceList().rows().size(), 1u);
    form.devices().model->appendRow(form.conversation().DeviceList().rows()[0]);
    Deliver(form, CompleteReply());
    const std::size_t sentBefore = harness.cards.sent().size();

    SelectRow(form, 0);
    DoubleClickList(form);
    const link::ConversationState& state = form.conversation().state();
    EXPECT_EQ(state.SelectedDeviceIP, QStringLiteral("192.168.1.100"));
    EXPECT_EQ(state.SelectedDeviceMAC, (MacBytes{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E}));
    EXPECT_EQ(state.UseMacAddressing, c.byMac);
    EXPECT_TRUE(form.panel().edtPLen->text().isEmpty());
    EXPECT_EQ(form.panel().cmdScan->currentIndex(), -1);
    ASSERT_EQ(harness.cards.sent().size(), sentBefore + 1);
    EXPECT_EQ(harness.SentRequests().back(),
              c.byMac ? protocol::CardRequestKind::ReadByMac : protocol::CardRequestKind::ReadByIp);
  }
}

// The MAC text has spaces around it and lower-case digits, and must still be parsed into the six
// bytes. With no record to give a version, the query falls back to the IP.
TEST(DeviceList, ARowWhoseMacNoSearchRecordHoldsIsQueriedByIp) {
  FormHarness harness;
  TForm1& form = harness.Start();
  // Selects another card first, so the double click has to replace an existing choice rather than
  // fill in an empty one.
  harness.conversation.SelectCard(QStringLiteral("10.0.0.1"), std::nullopt, true);
  form.devices().model->appendRow({"1", "LED", " 0a:0b:0c:0d:0e:0f ", "10.0.0.9"});
  SelectRow(form, 0);
  DoubleClickList(form);
  const link::ConversationState& state = form.conversation().state();
  EXPECT_FALSE(state.UseMacAddressing);
  EXPECT_EQ(state.SelectedDeviceMAC, (MacBytes{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}));
  EXPECT_EQ(state.SelectedDeviceIP, QStringLiteral("10.0.0.9"));
}

TEST(DeviceList, ADoubleClickWithNoRowSelectedDoesNothing) {
  FormHarness harness;
  TForm1& form = harness.Start();
  AddRows(form, 2);
  Deliver(form, CompleteReply());
  const std::size_t sent = harness.cards.sent().size();
  const QString selected = form.conversation().state().SelectedDeviceIP;
  DoubleClickList(form);
  EXPECT_EQ(harness.cards.sent().size(), sent);
  EXPECT_EQ(form.panel().edtPLen->text(), QStringLiteral("320"));
  EXPECT_EQ(form.conversation().state().SelectedDeviceIP, selected);
}

// One discovered card makes one record, while the three rows exist only in the model; clearing
// must bring the rows to 0 and leave the record count at 1.
TEST(DeviceList, BothClearCommandsEmptyTheRowsButKeepTheSearchRecords) {
  for (bool fromPopup : {false, true}) {
    FormHarness harness;
    TForm1& form = harness.Start();
    harness.Discover({Hex("A1 04 06 00 1A 2B 3C 4D 5E FF A1 05 04 C0 A8 01 64 FF")});
    AddRows(form, 3);
    (fromPopup ? form.menus().pmiClearList : form.menus().menu_sub_clear_device_list)->trigger();
    EXPECT_EQ(form.devices().model->rowCount(), 0);
    EXPECT_EQ(form.conversation().DeviceList().records().size(), 1u);
  }
}

TEST(Commands, SearchCommandsClearTheTargetAndStartASearch) {
  FormHarness harness;
  TForm1& form = harness.Start();
  for (QAction* command : {form.menus().menu_sub_search_device, form.menus().pmiSModm}) {
    // Set again on each pass, otherwise the second command would find the target already empty and
    // prove nothing.
    harness.conversation.setTargetIp(QStringLiteral("10.0.0.1"));
    command->trigger();
    EXPECT_TRUE(form.conversation().state().TargetIP.isEmpty());
    EXPECT_TRUE(form.conversation().searching());
    ASSERT_NE(form.state().OpenSearchWindow, nullptr);
    form.state().OpenSearchWindow->close();
    // Pending events run before the search is checked as over, and the next command then starts
    // with no search in progress.
    QCoreApplication::processEvents();
    EXPECT_FALSE(form.conversation().searching());
  }
}

TEST(Commands, TheTimersAreTheConversations) {
  FormHarness harness;
  TForm1& form = harness.Start();
  // The form must not own a timer of this name; the timers are reached through the conversation
  // instead.
  EXPECT_EQ(form.findChild<QTimer*>(QStringLiteral("tSendSpan")), nullptr);
  EXPECT_EQ(harness.conversation.tSendSpan()->objectName(), QStringLiteral("tSendSpan"));
  EXPECT_EQ(harness.conversation.tDelay()->objectName(), QStringLiteral("tDelay"));
  EXPECT_EQ(harness.conversation.tMody()->objectName(), QStringLiteral("tMody"));
}

// Each command needs a fresh window, because the first one closes its own.
TEST(Commands, ExitClosesTheWindow) {
  for (bool fromPopup : {false, true}) {
    FormHarness harness;
    TForm1& form = harness.Start();
    ASSERT_TRUE(form.isVisible());
    (fromPopup ? form.menus().pmiExit : form.menus().menu_sub_exit)->trigger();
    EXPECT_FALSE(form.isVisible());
  }
}

}  // namespace
}  // namespace ledcard::ui::testing
