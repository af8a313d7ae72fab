// The panel's own rules: the DNS fields follow the check box, the check box follows the
// configuration mode, the DNS group follows the server choice, and the panel can be emptied.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <cmath>
#include <utility>

#include "ui/caption_panel.h"
#include "ui/main_window.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

namespace {
constexpr int kDhcpEntry = 1;
}

void TForm1::cbDNSAddrClick() {
  const bool manual = panel_.cbDNSAddr->isChecked();
  SetDnsEditsEnabled(panel_.edtDNS, manual);
  // The caption always describes the state the box is in.
  panel_.cbDNSAddr->setText(GetLgText(12, manual ? "item_dns_set" : "item_auto_get"));
}

void TForm1::rGCfgClick() {
  // Under DHCP the card takes its DNS server from the DHCP answer.
  panel_.cbDNSAddr->setChecked(panel_.rGCfg->itemIndex() != kDhcpEntry);
  cbDNSAddrClick();
}

void TForm1::rBtnServerIPClick() {
  if (panel_.rBtnServerIP->isChecked()) ShowDnsPanel(false);
}

void TForm1::rBtnServerDomainClick() {
  // A server given by name needs a DNS server to resolve it.
  if (panel_.rBtnServerDomain->isChecked()) ShowDnsPanel(true);
}

void TForm1::ShowDnsPanel(bool visible) {
  panel_.pnDnsMode->setVisible(visible);
  // While several cards are written the window keeps its height whatever the cards read
  // show; the workspace scrolls what the group adds.
  if (RunsSeveralCards()) return;
  if (!visible) {
    resize(width(), height() - std::exchange(dnsGrowth_, 0));
    return;
  }
  if (dnsGrowth_ > 0) return;
  const int step = static_cast<int>(std::lround(ParameterPanel::kDnsGroupHeight * windowScale_));
  const int before = height();
  resize(width(), height() + step);
  FitOnScreen();
  dnsGrowth_ = height() - before;
}

void TForm1::ClearParameterPanel() {
  // The edits and boxes of this window only: the dialogs it parents keep their fields.
  QWidget* client = centralWidget();
  for (QLineEdit* edit : client->findChildren<QLineEdit*>()) edit->clear();
  reportedDomainBytes_.clear();
  shownReply_.reset();
  for (QComboBox* box : client->findChildren<QComboBox*>()) box->setCurrentIndex(-1);
}

}  // namespace ledcard::ui
