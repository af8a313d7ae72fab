// Several cards written at once, as the window shows it: one question, then the conversation's
// write of the chosen rows, every card at once (at most the conversation's bound in flight),
// each card's progress and outcome in the list's status column and the run's counts in the
// status line; Stop in the search button's place.
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>

#include "common/qt_bytes.h"
#include "i18n/language_state.h"
#include "link/fleet_values.h"
#include "protocol/address_concerns.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/status_texts.h"

namespace ledcard::ui {

using i18n::LanguageState;
using link::FleetSummary;
using link::FleetWrite;

bool TForm1::RunsSeveralCards() const { return severalCardsRun_; }

void TForm1::ListenToSeveralCards() {
  FleetWrite& fleet = conversation_.fleet();
  connect(&fleet, &FleetWrite::cardChanged, this, [this](int index) {
    if (RunsSeveralCards()) ShowRunRow(index);
  });
  connect(&fleet, &FleetWrite::progress, this, [this](const FleetSummary& summary) {
    if (!RunsSeveralCards() || !summary.running) return;
    ShowStatus([summary](const LanguageState& l) { return RunProgressText(l, summary); });
  });
  connect(&fleet, &FleetWrite::finished, this, [this](const FleetSummary& summary) {
    if (RunsSeveralCards()) RunFinished(summary);
  });
}

void TForm1::WriteToSelectedCards(const std::vector<int>& rows) {
  // The panel passes the checks of a single write; its card IP is not what is written.
  std::optional<protocol::ParameterSet> values = ReadPanelForWrite();
  if (!values) return;
  // Each card keeps its own IP; the mask and the gateway written beside it may still leave
  // one unreachable. Asked once for the run.
  std::vector<protocol::AddressConcern> concerns;
  for (int row : rows) {
    protocol::ParameterSet card = *values;
    if (const std::optional<Ipv4> ip = link::KnownIp(FromUtf8(devices_.model->ipAt(row)))) {
      card.CardIP = *ip;
    }
    for (const protocol::AddressConcern& concern : protocol::AddressConcerns(card)) {
      if (concern.field == "CardIP") continue;
      if (std::ranges::find_if(concerns, [&](const protocol::AddressConcern& c) {
            return c.field == concern.field && c.kind == concern.kind;
          }) == concerns.end()) {
        concerns.push_back(concern);
      }
    }
  }
  if (!ConfirmAddressConcerns(concerns)) return;
  const QString question =
      languages_.OwnText("item_write_many_question").arg(static_cast<int>(rows.size()));
  if (!AskQuestion(this, question, languages_.OwnText("btn_write"),
                   languages_.OwnText("btn_cancel"))) {
    return;
  }

  std::vector<link::FleetCard> cards;
  for (int row : rows) {
    cards.push_back(conversation_.CardOfRow(FromUtf8(devices_.model->ipAt(row)),
                                            FromUtf8(devices_.model->macAt(row))));
  }
  runRows_ = rows;
  ShowStatusColumn(true);
  for (int row = 0; row < devices_.model->rowCount(); ++row) devices_.model->setStatus(row, {});
  devices_.btSModm->hide();
  devices_.btStopWrite->setEnabled(true);
  devices_.btStopWrite->show();
  devices_.btSend->setEnabled(false);
  devices_.btRefresh->setEnabled(false);
  severalCardsRun_ = true;
  LockForTheRun(true);
  conversation_.WriteCards(std::move(cards), link::EachCardKeepsItsOwnAddress(*values));
}

void TForm1::ShowRunRow(int index) {
  const auto at = static_cast<std::size_t>(index);
  const auto& cards = conversation_.fleet().cards();
  if (at >= runRows_.size() || at >= cards.size()) return;
  devices_.model->setStatus(runRows_[at], RowStatusText(languages_, cards[at]),
                            RowStatusTooltip(languages_, cards[at]));
}

void TForm1::btStopWriteClick() {
  conversation_.fleet().Stop();
  // Asked once: the run ends when the cards in flight are done.
  devices_.btStopWrite->setEnabled(false);
}

void TForm1::LockForTheRun(bool locked) {
  // The panel holds the settings being written: the operator's edits would be lost, and a
  // search, a clear or a loaded file would change the rows and the panel under the run.
  panel_.Panel1->setEnabled(!locked);
  for (QAction* action : {menus_.menu_sub_search_device, menus_.menu_sub_search_device_assign_ip,
                          menus_.menu_sub_clear_device_list, menus_.menu_sub_load_parameters}) {
    action->setEnabled(!locked);
  }
}

void TForm1::RunFinished(const FleetSummary& summary) {
  severalCardsRun_ = false;
  LockForTheRun(false);
  for (std::size_t card = 0; card < runRows_.size(); ++card) ShowRunRow(static_cast<int>(card));
  devices_.btStopWrite->hide();
  devices_.btSModm->show();
  SetWriteButtonsEnabled(true);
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
  for (std::size_t card = 0; card < runRows_.size(); ++card) ShowRunRow(static_cast<int>(card));
  if (RunsSeveralCards()) {
    const FleetSummary summary = conversation_.fleet().summary();
    ShowStatus([summary](const LanguageState& l) { return RunProgressText(l, summary); });
  }
}

}  // namespace ledcard::ui
