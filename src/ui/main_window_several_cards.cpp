// Several cards written at once, as the window shows it: one question, then the run of
// link::MultiCardWrite card after card, each card's outcome in the list's status column and
// the card in hand and the summary in the status line; Stop in the search button's place.
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "i18n/language_state.h"
#include "link/multi_card_write.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/status_texts.h"

namespace ledcard::ui {

using i18n::LanguageState;
using link::MultiCardWrite;

bool TForm1::RunsSeveralCards() const { return multiWrite_ != nullptr && multiWrite_->running(); }

void TForm1::ListenToSeveralCards() {
  connect(multiWrite_, &MultiCardWrite::cardChanged, this, &TForm1::ShowRunRow);
  connect(multiWrite_, &MultiCardWrite::finished, this, &TForm1::RunFinished);
}

void TForm1::WriteToSelectedCards(const std::vector<int>& selectedRows) {
  std::vector<int> rows = selectedRows;
  std::ranges::sort(rows);
  // The panel passes the checks of a single write; its card IP is not what is written.
  std::optional<protocol::ParameterSet> values = ReadPanelForWrite();
  if (!values) return;
  const QString question =
      languages_.OwnText("item_write_many_question").arg(static_cast<int>(rows.size()));
  if (!AskQuestion(this, question, languages_.OwnText("btn_write"),
                   languages_.OwnText("btn_cancel"))) {
    return;
  }

  std::vector<MultiCardWrite::Card> cards;
  for (int row : rows) {
    cards.push_back({FromUtf8(devices_.model->ipAt(row)), FromUtf8(devices_.model->macAt(row))});
  }
  runRows_ = rows;
  ShowStatusColumn(true);
  for (int row = 0; row < devices_.model->rowCount(); ++row) devices_.model->setStatus(row, {});
  devices_.btSModm->hide();
  devices_.btStopWrite->setEnabled(true);
  devices_.btStopWrite->show();
  devices_.btSend->setEnabled(false);
  devices_.btRefresh->setEnabled(false);
  multiWrite_->Start(std::move(cards), *values);
}

void TForm1::ShowRunRow(int index) {
  const auto at = static_cast<std::size_t>(index);
  if (at >= runRows_.size()) return;
  devices_.model->setStatus(runRows_[at],
                            RowStatusText(languages_, multiWrite_->results()[at], false));
}

void TForm1::btStopWriteClick() {
  multiWrite_->Stop();
  // Asked once: the run ends when the card in hand is done.
  devices_.btStopWrite->setEnabled(false);
}

void TForm1::RunFinished() {
  for (std::size_t card = 0; card < runRows_.size(); ++card) {
    devices_.model->setStatus(runRows_[card],
                              RowStatusText(languages_, multiWrite_->results()[card], true));
  }
  devices_.btStopWrite->hide();
  devices_.btSModm->show();
  SetWriteButtonsEnabled(true);
  const MultiCardWrite::Summary summary = multiWrite_->summary();
  ShowStatus([summary](const LanguageState& l) { return RunSummaryText(l, summary); });
}

void TForm1::ShowStatusColumn(bool shown) {
  DeviceListModel* model = devices_.model;
  if (model->statusColumnShown() == shown) return;
  model->setStatusColumnShown(shown);
  // The status takes the room right of the IP column, the other columns a little narrower
  // (their texts elided, whole in their tooltips); without it the columns are as designed.
  const int designed[] = {DevicePane::kNumberColumnWidth, DevicePane::kModelColumnWidth,
                          DevicePane::kMacColumnWidth, DevicePane::kIpColumnWidth};
  QTableView* list = devices_.lvModList;
  for (int column = 0; column < DeviceListModel::ColumnCount; ++column) {
    list->setColumnWidth(column, scale_.px(shown ? DevicePane::kColumnWidthsBesideStatus[column]
                                                 : designed[column]));
  }
  list->horizontalHeader()->setStretchLastSection(shown);
  if (!shown) {
    runRows_.clear();
    return;
  }
  // The cards' rows are chosen whole, the new column too.
  for (int row : runRows_) {
    list->selectionModel()->select(devices_.model->index(row, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
  }
}

void TForm1::CaptionRunControls() {
  devices_.btStopWrite->setText(QStringLiteral("  ") + GetLgText(9, "item_stop"));
  if (multiWrite_ == nullptr) return;
  const bool over = !multiWrite_->running();
  for (std::size_t card = 0; card < runRows_.size(); ++card) {
    devices_.model->setStatus(runRows_[card],
                              RowStatusText(languages_, multiWrite_->results()[card], over));
  }
}

}  // namespace ledcard::ui
