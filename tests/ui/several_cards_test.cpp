// Several cards chosen in the device list and written at once: one question, then card after
// card read, written with its own card IP and confirmed, each outcome in the list's status
// column and a summary in the status line; Stop in the search button's place; the single-row
// rules untouched meanwhile. Over three emulated cards in the test's process, one of which
// takes the write without storing it.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "link/multi_card_write.h"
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
  // The card in hand answers its read, then its confirmation runs until it is settled.
  void RunCard() {
    link::CardConversation& conversation = form_->conversation();
    const int card = form_->multiWrite().current();
    harness_.cards.Deliver();
    if (form_->multiWrite().current() != card) return;
    conversation.tDelay()->stop();
    conversation.tDelayTimer();
    conversation.tMody()->stop();
    for (int tick = 0; tick < 3 && form_->multiWrite().current() == card; ++tick) {
      harness_.cards.Deliver();
      if (form_->multiWrite().current() != card) return;
      conversation.tModyTimer();
    }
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

TEST_F(SeveralCards, AskOnceThenWriteEachWithItsOwnAddressAndTellEachOutcome) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  EXPECT_EQ(form_->devices().lvModList->selectionMode(), QAbstractItemView::ExtendedSelection);
  form_->panel().edtDPort->setText(QStringLiteral("6123"));
  // The second card takes the write and keeps what it held.
  const protocol::ParameterSet heldBySecond = harness_.cards.cards()[1].Values;
  QObject::connect(&form_->conversation(), &link::CardConversation::writeSent, [&] {
    if (form_->multiWrite().current() == 1) harness_.cards.cards()[1].Values = heldBySecond;
  });
  Questions questions(true);
  SelectAll();
  ClickSubmit(*form_);
  ASSERT_EQ(questions.asked,
            std::vector{QStringLiteral(
                "Write these settings to 3 cards? Each card keeps its own IP address.")});
  ASSERT_TRUE(form_->multiWrite().running());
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
  EXPECT_EQ(Statuses(), (QStringList{QStringLiteral("writing…"), QString(), QString()}));
  EXPECT_EQ(Status(), QStringLiteral("Card 1 of 3: Reading 10.77.0.2…"));

  RunCard();
  // The second card in hand: its write's wait, told in the status line.
  harness_.cards.Deliver();
  EXPECT_EQ(Status(), QStringLiteral("Card 2 of 3: Write sent to 10.77.0.3, waiting 5 s"));
  // A click on a row meanwhile changes nothing of the run's selection.
  form_->devices().lvModList->selectRow(0);
  ClickList(*form_);
  DoubleClickList(*form_);
  EXPECT_EQ(form_->conversation().state().SelectedDeviceIP, QStringLiteral("10.77.0.3"));
  SelectAll();
  form_->conversation().tDelay()->stop();
  form_->conversation().tDelayTimer();
  form_->conversation().tMody()->stop();
  for (int tick = 0; tick < 3 && form_->multiWrite().current() == 1; ++tick) {
    harness_.cards.Deliver();
    if (form_->multiWrite().current() == 1) form_->conversation().tModyTimer();
  }
  RunCard();

  EXPECT_FALSE(form_->multiWrite().running());
  EXPECT_EQ(Statuses(), (QStringList{QStringLiteral("confirmed"),
                                     QStringLiteral("differs: Server Port"),
                                     QStringLiteral("confirmed")}));
  EXPECT_EQ(Status(), QStringLiteral("Written to 3 cards: 2 confirmed, 1 differ, 0 no answer"));
  EXPECT_TRUE(messages_.messages.empty()) << "no message box per card";
  EXPECT_TRUE(form_->devices().btStopWrite->isHidden());
  EXPECT_FALSE(form_->devices().btSModm->isHidden());
  EXPECT_TRUE(form_->devices().btSend->isEnabled());
  for (int card = 0; card < 3; ++card) {
    const protocol::ParameterSet& held = harness_.cards.cards()[static_cast<std::size_t>(card)].Values;
    EXPECT_EQ(held.CardIP, kIps[card]) << card;
    EXPECT_EQ(held.ServerPort == 6123, card != 1) << card;
  }

  // The column and the line follow the language.
  form_->menus().menu_sub_simplechn->trigger();
  EXPECT_EQ(Statuses(), (QStringList{Utf8("已确认"), Utf8("不一致：服务器端口"), Utf8("已确认")}));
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

TEST_F(SeveralCards, StopEndsTheRunOnceTheCardInHandIsDone) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  Questions questions(true);
  SelectAll();
  ClickSubmit(*form_);
  ASSERT_TRUE(form_->multiWrite().running());
  form_->devices().btStopWrite->click();
  EXPECT_FALSE(form_->devices().btStopWrite->isEnabled());
  RunCard();
  EXPECT_FALSE(form_->multiWrite().running());
  EXPECT_EQ(Statuses(), (QStringList{QStringLiteral("confirmed"), QStringLiteral("not written"),
                                     QStringLiteral("not written")}));
  EXPECT_EQ(Status(), QStringLiteral("Stopped after 1 of 3 cards"));
  EXPECT_EQ(harness_.WritesSent(), 1);
}

TEST_F(SeveralCards, ANoToTheQuestionWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(SearchAndOpenTheFirst());
  Questions questions(false);
  SelectAll();
  ClickSubmit(*form_);
  EXPECT_EQ(questions.asked.size(), 1u);
  EXPECT_FALSE(form_->multiWrite().running());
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
