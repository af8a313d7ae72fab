// Several cards chosen in the device list and written at once: one question, then every card
// read, written with its own card IP and confirmed together, each card's progress and outcome
// in the list's status column and the run's counts in the status line; Stop in the search
// button's place; the single-row rules untouched meanwhile. Over three emulated cards in the
// test's process, one of which takes the write without storing it.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "link/fleet_write.h"
#include "ui/device_list_model.h"
#include "ui/search_window.h"
#include "ui/status_line.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

constexpr Ipv4 kIps[] = {{10, 77, 0, 2}, {10, 77, 0, 3}, {10, 77, 0, 4}};
constexpr MacBytes kMacs[] = {{0x02, 0x4C, 0x43, 0x00, 0x00, 0x01},
                              {0x02, 0x4C, 0x43, 0x00, 0x00, 0x02},
                              {0x02, 0x4C, 0x43, 0x00, 0x00, 0x03}};
constexpr int kVersions[] = {53, 54, 53};

using Questions = QuestionCatcher;

class SeveralCards : public ::testing::Test {
 protected:
  SeveralCards() {
    harness_.WriteSettings("[LgType]\nLgType=2\n[Params]\nDHCP=1\n");
    harness_.locale = "CHS";
    for (int i = 0; i < 3; ++i) {
      harness_.cards.cards().push_back(testsupport::DefaultCard(kIps[i], kMacs[i], kVersions[i]));
    }
    form_ = &harness_.Start();
  }

  // A search that lists the three cards; its end reads the first into the panel.
  void SearchAndOpenTheFirst() {
    TForm3* window = BeginMenuSearch(*form_);
    ASSERT_NE(window, nullptr);
    form_->conversation().tSendSpanTimer();
    harness_.cards.Deliver();
    StopSearch(window);
    harness_.cards.Deliver();
    ASSERT_EQ(form_->devices().model->rowCount(), 3);
  }
  void SelectAll() {
    QTableView* list = form_->devices().lvModList;
    list->selectionModel()->select(
        QItemSelection(list->model()->index(0, 0), list->model()->index(2, 0)),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  // The cards answer their reads; then their confirmations run, the cards answering each
  // confirming read, until the run is over.
  void RunAll() {
    link::CardConversation& conversation = form_->conversation();
    harness_.cards.Deliver();
    conversation.tDelayTimer();
    for (int tick = 0; tick < 3 && conversation.fleet().running(); ++tick) {
      harness_.cards.Deliver();
      if (conversation.fleet().running()) conversation.tModyTimer();
    }
  }
  const link::FleetWrite& Run() const { return form_->conversation().fleet(); }
  const protocol::ParameterSet& CardHeld(int card) {
    return harness_.cards.cards()[static_cast<std::size_t>(card)].Values;
  }
  QStringList Statuses() const {
    QStringList statuses;
    for (int row = 0; row < 3; ++row) statuses << form_->devices().model->status(row);
    return statuses;
  }
  QString Status() const { return form_->statusLine().status(); }

  FormHarness harness_;
  TForm1* form_ = nullptr;
  MessageCatcher messages_;
};

TEST_F(SeveralCards, AskOnceThenWriteEveryCardAtOnceAndTellEachOutcome) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  EXPECT_EQ(form_->devices().lvModList->selectionMode(), QAbstractItemView::ExtendedSelection);
  form_->panel().edtDPort->setText(QStringLiteral("6123"));
  // The second card takes the write and keeps what it held.
  const protocol::ParameterSet heldBySecond = harness_.cards.cards()[1].Values;
  QObject::connect(&form_->conversation().fleet(), &link::FleetWrite::cardWritten, [&](int index) {
    if (index == 1) harness_.cards.cards()[1].Values = heldBySecond;
  });
  Questions questions(true);
  SelectAll();
  ClickSubmit(*form_);
  ASSERT_EQ(questions.asked,
            std::vector{QStringLiteral(
                "Write these settings to 3 cards? Each card keeps its own IP address.")});
  ASSERT_TRUE(Run().running());
  EXPECT_TRUE(form_->devices().model->statusColumnShown());
  // The four columns make room for the status, which takes the rest of the list.
  QTableView* list = form_->devices().lvModList;
  EXPECT_EQ(list->columnWidth(DeviceListModel::ColumnMac), 124);
  EXPECT_GE(list->columnWidth(DeviceListModel::ColumnStatus), 120);
  EXPECT_LE(list->horizontalHeader()->length(), list->viewport()->width())
      << "no column is out of sight";
  EXPECT_TRUE(list->selectionModel()->isSelected(
      form_->devices().model->index(2, DeviceListModel::ColumnStatus)))
      << "the chosen rows are chosen whole";
  EXPECT_EQ(form_->devices().model->headerData(DeviceListModel::ColumnStatus, Qt::Horizontal),
            QStringLiteral("Status"));
  EXPECT_TRUE(form_->devices().btSModm->isHidden());
  EXPECT_FALSE(form_->devices().btStopWrite->isHidden());
  EXPECT_EQ(form_->devices().btStopWrite->text(), QStringLiteral("  Stop"));
  EXPECT_FALSE(form_->devices().btSend->isEnabled());
  EXPECT_FALSE(form_->devices().btRefresh->isEnabled());
  // Every card is read at once: the second by MAC, as its search reply said.
  EXPECT_EQ(Statuses(), (QStringList{QStringLiteral("reading…"), QStringLiteral("reading…"),
                                     QStringLiteral("reading…")}));
  EXPECT_EQ(Status(),
            QStringLiteral("Writing 3 cards: 0 confirmed, 0 not confirmed, 3 in progress"));

  harness_.cards.Deliver();
  EXPECT_EQ(harness_.WritesSent(), 3);
  EXPECT_EQ(Statuses(), (QStringList(3, QStringLiteral("written, waiting…"))));
  // A click on a row meanwhile changes nothing of the run.
  form_->devices().lvModList->selectRow(2);
  ClickList(*form_);
  DoubleClickList(*form_);
  EXPECT_EQ(form_->conversation().state().SelectedDeviceIP, QStringLiteral("10.77.0.2"));
  SelectAll();
  form_->conversation().tDelayTimer();
  EXPECT_EQ(Statuses(), (QStringList(3, QStringLiteral("confirming (1 of 3)…"))));
  harness_.cards.Deliver();
  EXPECT_EQ(Status(),
            QStringLiteral("Writing 3 cards: 2 confirmed, 0 not confirmed, 1 in progress"));
  for (int tick = 0; tick < 3 && Run().running(); ++tick) {
    form_->conversation().tModyTimer();
    harness_.cards.Deliver();
  }

  EXPECT_FALSE(Run().running());
  EXPECT_EQ(Statuses(),
            (QStringList{QStringLiteral("confirmed"),
                         QStringLiteral("differs: Server Port: written 6123, reported 5005"),
                         QStringLiteral("confirmed")}));
  EXPECT_EQ(form_->devices().model->data(
                form_->devices().model->index(1, DeviceListModel::ColumnStatus), Qt::ToolTipRole),
            QStringLiteral("Server Port: written 6123, reported 5005"));
  EXPECT_EQ(Status(), QStringLiteral("Written to 3 cards: 2 confirmed, 1 differ, 0 no answer"));
  EXPECT_TRUE(messages_.messages.empty()) << "no message box per card";
  EXPECT_TRUE(form_->devices().btStopWrite->isHidden());
  EXPECT_FALSE(form_->devices().btSModm->isHidden());
  EXPECT_TRUE(form_->devices().btSend->isEnabled());
  for (int card = 0; card < 3; ++card) {
    const protocol::ParameterSet& held =
        harness_.cards.cards()[static_cast<std::size_t>(card)].Values;
    EXPECT_EQ(held.CardIP, kIps[card]) << card;
    EXPECT_EQ(held.ServerPort == 6123, card != 1) << card;
  }

  // The column and the line follow the language.
  form_->menus().menu_sub_simplechn->trigger();
  EXPECT_EQ(Statuses(),
            (QStringList{Utf8("已确认"), Utf8("不一致：服务器端口：写入 6123，报告 5005"),
                         Utf8("已确认")}));
  EXPECT_EQ(Status(), Utf8("已写入 3 个设备：2 个已确认，1 个不一致，0 个无应答"));
  EXPECT_EQ(form_->devices().model->headerData(DeviceListModel::ColumnStatus, Qt::Horizontal),
            Utf8("状态"));

  // The next search lists the cards as the design has them, without the column.
  SearchAndOpenTheFirst();
  EXPECT_FALSE(form_->devices().model->statusColumnShown());
  EXPECT_EQ(form_->devices().model->columnCount(), 4);
  EXPECT_EQ(form_->devices().lvModList->columnWidth(DeviceListModel::ColumnIp), 120);
  EXPECT_EQ(form_->devices().lvModList->columnWidth(DeviceListModel::ColumnMac), 150);
}

TEST_F(SeveralCards, StopBeginsNoMoreCardsAndThoseInFlightFinish) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  Questions questions(true);
  SelectAll();
  ClickSubmit(*form_);
  ASSERT_TRUE(Run().running());
  form_->devices().btStopWrite->click();
  EXPECT_FALSE(form_->devices().btStopWrite->isEnabled());
  EXPECT_EQ(Status(), QStringLiteral("Stopping: no more cards are begun; the 3 in flight finish "
                                     "their confirmation…"));
  RunAll();
  EXPECT_FALSE(Run().running());
  EXPECT_EQ(Statuses(), (QStringList(3, QStringLiteral("confirmed"))));
  EXPECT_EQ(Status(), QStringLiteral("Written to 3 cards: 3 confirmed, 0 differ, 0 no answer"));
  EXPECT_EQ(harness_.WritesSent(), 3);
}

TEST_F(SeveralCards, AClickOnAnotherRowThenSubmitWritesThePanelsSettingsKeepingThatCardsIp) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  form_->panel().edtDPort->setText(QStringLiteral("6123"));
  // The third card clicked: the panel still shows the first.
  form_->devices().lvModList->selectRow(2);
  ClickList(*form_);
  EXPECT_EQ(Status(), QStringLiteral("The panel shows 10.77.0.2; 1 chosen (10.77.0.4): Submit "
                                     "writes the panel's settings to them, each keeping its own "
                                     "IP address"));
  Questions questions(true);
  ClickSubmit(*form_);
  ASSERT_EQ(questions.asked.size(), 1u) << "asked as a write to several cards";
  RunAll();
  EXPECT_EQ(CardHeld(2).CardIP, kIps[2]) << "never the panel's card IP";
  EXPECT_EQ(CardHeld(2).ServerPort, 6123);
  EXPECT_EQ(CardHeld(0).ServerPort, 5005) << "the panel's own card untouched";
  EXPECT_EQ(harness_.WritesSent(), 1);
  // The panel's own row chosen again: Submit writes the panel's card, without a question.
  form_->devices().lvModList->selectRow(0);
  ClickList(*form_);
  ClickSubmit(*form_);
  EXPECT_EQ(questions.asked.size(), 1u);
  EXPECT_TRUE(form_->conversation().writePending());
}

TEST_F(SeveralCards, ThePanelHoldsTheSettingsBeingWrittenThroughTheRunAndAfter) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  form_->panel().edtPLen->setText(QStringLiteral("96"));
  Questions questions(true);
  SelectAll();
  ClickSubmit(*form_);
  EXPECT_FALSE(form_->panel().Panel1->isEnabled()) << "read-only while it runs";
  EXPECT_FALSE(form_->menus().menu_sub_search_device->isEnabled());
  EXPECT_FALSE(form_->menus().menu_sub_load_parameters->isEnabled());
  const int height = form_->height();
  RunAll();
  EXPECT_FALSE(Run().running());
  EXPECT_EQ(form_->panel().edtPLen->text(), QStringLiteral("96"));
  EXPECT_EQ(form_->panel().edtIP[3]->text(), QStringLiteral("2")) << "the first card's IP kept";
  EXPECT_TRUE(form_->panel().Panel1->isEnabled());
  EXPECT_TRUE(form_->menus().menu_sub_search_device->isEnabled());
  EXPECT_EQ(form_->height(), height);
  for (int card = 0; card < 3; ++card) EXPECT_EQ(CardHeld(card).PixelWidth, 96) << card;
}

TEST_F(SeveralCards, AGatewayNoCardCanReachIsAskedAboutOnceForTheRun) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  const char* gateway[] = {"10", "99", "0", "1"};
  for (int i = 0; i < 4; ++i) form_->panel().edtGate[i]->setText(QString::fromLatin1(gateway[i]));
  Questions questions(false);
  SelectAll();
  ClickSubmit(*form_);
  ASSERT_EQ(questions.asked.size(), 1u) << "one question for the three cards";
  EXPECT_TRUE(questions.asked[0].contains(QStringLiteral("10.99.0.1")))
      << questions.asked[0].toStdString();
  EXPECT_FALSE(Run().running());
  EXPECT_EQ(harness_.WritesSent(), 0);
}

TEST_F(SeveralCards, ANoToTheQuestionWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  Questions questions(false);
  SelectAll();
  ClickSubmit(*form_);
  EXPECT_EQ(questions.asked.size(), 1u);
  EXPECT_FALSE(Run().running());
  EXPECT_EQ(harness_.WritesSent(), 0);
  EXPECT_FALSE(form_->devices().model->statusColumnShown());
  EXPECT_TRUE(form_->devices().btSend->isEnabled());

  // An incomplete panel is refused before anything is asked.
  form_->ClearParameterPanel();
  ClickSubmit(*form_);
  EXPECT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(messages_.messages, std::vector{form_->GetLgText(11, "item_information_empty")});
}

}  // namespace
}  // namespace ledcard::ui::testing
