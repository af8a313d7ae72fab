// The search as the operator sees it: a search window that counts down and lists the cards
// as the conversation finds them; its closing ends the search, hands the rows to the main list
// and opens the first card.
#include <QItemSelectionModel>
#include <QTableView>

#include "net/adapter_reply_listener.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/search_window.h"

namespace ledcard::ui {

namespace {

SearchWindowTexts TextsOf(const TForm1& form) {
  SearchWindowTexts texts;
  texts.caption = form.GetLgText(9, "item_search");
  texts.searching = form.GetLgText(9, "item_search_network_device");
  texts.remaining = form.GetLgText(9, "item_remaining_search_time");
  texts.second = form.GetLgText(9, "item_second");
  texts.searchFor = form.GetLgText(9, "item_search_for");
  texts.devices = form.GetLgText(9, "item_devices");
  texts.stop = form.GetLgText(9, "item_stop");
  return texts;
}

}  // namespace

void TForm1::RunSearch() {
  // While the search window is open the main window takes no commands; a call made anyway
  // (a script, a second timer) must not start a second search over the first.
  if (state_.OpenSearchWindow != nullptr || RunsSeveralCards()) return;

  devices_.model->clear();
  ShowStatusColumn(false);
  // A search by address asks one card; only a broadcast could reach cards on other adapters.
  if (adapterListener_ != nullptr) {
    adapterListener_->Start(conversation_.state().TargetIP.isEmpty() ? state_.LocalIP : QString());
  }
  conversation_.BeginSearch(settings_.SearchTimes);
  ClearParameterPanel();

  auto* window = new TForm3(this);
  state_.OpenSearchWindow = window;
  state_.SearchSeconds = settings_.SearchTimes;
  window->setSearchSeconds(state_.SearchSeconds);
  window->setTexts(TextsOf(*this));
  window->setColumnCaptions(languages_.ColumnCaptions(DeviceListModel::ColumnCount));
  connect(window, &TForm3::closing, this, [this, window] { SearchWindowClosing(window); });
  connect(window, &QDialog::finished, this, [this, window] { SearchWindowFinished(window); });
  // Modal without a nested event loop: the search runs on the main loop, and its end runs
  // when the window has closed.
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

void TForm1::SearchWindowClosing(TForm3* window) {
  if (adapterListener_ != nullptr) adapterListener_->Stop();
  conversation_.EndSearch();
  // The search window is about to go: its rows move to the main list rather than being copied.
  devices_.model->appendRows(std::move(*window->model()));
}

void TForm1::SearchWindowFinished(TForm3* window) {
  if (state_.OpenSearchWindow == window) state_.OpenSearchWindow = nullptr;
  window->deleteLater();

  if (devices_.model->rowCount() == 0) return;
  devices_.lvModList->selectionModel()->setCurrentIndex(
      devices_.model->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  lvModListDblClick();
}

}  // namespace ledcard::ui
