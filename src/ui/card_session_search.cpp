// The search: the request every 1.2 s while the search window counts down, the discovery
// replies listed in that window, and its end, which hands the rows to the main window and
// reads the first card.
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include "i18n/language_state.h"
#include "protocol/frames.h"
#include "ui/card_session.h"
#include "ui/device_list_model.h"
#include "ui/main_window.h"
#include "ui/search_window.h"

namespace ledcard::ui {

namespace {

SearchWindowTexts TextsOf(const TForm1& form) {
  SearchWindowTexts texts;
  texts.Caption = form.GetLgText(9, "item_search");
  texts.Searching = form.GetLgText(9, "item_search_network_device");
  texts.Remaining = form.GetLgText(9, "item_remaining_search_time");
  texts.Second = form.GetLgText(9, "item_second");
  texts.SearchFor = form.GetLgText(9, "item_search_for");
  texts.Devices = form.GetLgText(9, "item_devices");
  texts.Stop = form.GetLgText(9, "item_stop");
  return texts;
}

ByteView View(const QByteArray& datagram) {
  return ByteView(reinterpret_cast<const std::uint8_t*>(datagram.constData()),
                  static_cast<std::size_t>(datagram.size()));
}

}  // namespace

void CardSession::RunSearch() {
  MainWindowState& state = form_.state();
  // While the search window is open the main window takes no commands; a call made anyway
  // (a script, a second timer) must not start a second search over the first.
  if (state.OpenSearchWindow != nullptr) return;

  form_.DeviceList().Clear();
  form_.devices().model->clear();
  state.SearchRound = 1;
  form_.tSendSpan()->start();
  form_.ClearParameterPanel();

  auto* window = new TForm3(&form_);
  state.OpenSearchWindow = window;
  state.SearchSeconds = form_.settings().SearchTimes;
  window->setSearchSeconds(state.SearchSeconds);
  window->setTexts(TextsOf(form_));
  window->setColumnCaptions(form_.languages().ColumnCaptions(DeviceListModel::ColumnCount));
  connect(window, &TForm3::closing, this, [this, window] { SearchWindowClosing(window); });
  connect(window, &QDialog::finished, this, [this, window] { SearchWindowFinished(window); });
  // Modal without a nested event loop: the search runs on the main loop, and its end runs
  // when the window has closed.
  window->setWindowModality(Qt::ApplicationModal);
  window->show();
}

void CardSession::SearchWindowClosing(TForm3* window) {
  form_.tSendSpan()->stop();
  form_.devices().model->appendRows(window->rows());
}

void CardSession::SearchWindowFinished(TForm3* window) {
  MainWindowState& state = form_.state();
  if (state.OpenSearchWindow == window) state.OpenSearchWindow = nullptr;
  window->deleteLater();

  QTableView* list = form_.devices().lvModList;
  if (form_.devices().model->rowCount() == 0) return;
  list->selectionModel()->setCurrentIndex(
      form_.devices().model->index(0, 0),
      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  form_.lvModListDblClick();
}

void CardSession::SearchRoundTimer() {
  MainWindowState& state = form_.state();
  if (state.SearchRound < form_.settings().SearchTimes) {
    ++state.SearchRound;
  } else {
    state.SearchRound = 1;
    form_.tSendSpan()->stop();
  }
  const protocol::Destination destination = protocol::DestinationFor(
      protocol::RequestKind::Search, false, state.TargetIP.toStdString(), std::string_view());
  if (!Send(destination, protocol::SearchRequest())) {
    if (state.OpenSearchWindow != nullptr) state.OpenSearchWindow->close();
  }
}

void CardSession::DiscoveryDatagramReceived(const QByteArray& datagram) {
  TForm3* window = form_.state().OpenSearchWindow;
  if (window == nullptr) return;
  if (std::optional<protocol::NewDevice> device = form_.DeviceList().Accept(View(datagram))) {
    window->addRow(device->Row);
  }
}

}  // namespace ledcard::ui
