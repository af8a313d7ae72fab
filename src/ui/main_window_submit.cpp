// Reading the panel for a write: the texts and choices as the operator left them, and the
// checks that stop a write before anything is sent.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "i18n/core/language_tables.h"
#include "i18n/language_state.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

namespace {

// Gives the edit's text as UTF-8, with spaces kept and an empty box as an empty string; a
// character outside ASCII becomes several bytes.
std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

// One text per octet box, in the boxes' order. The result holds four, so an OctetEdits with more
// entries would write past its end.
std::array<std::string, 4> Texts(const OctetEdits& edits) {
  std::array<std::string, 4> texts;
  for (std::size_t i = 0; i < edits.size(); ++i) texts[i] = Text(edits[i]);
  return texts;
}

}  // namespace

// Gathers without judging: a box with no selection goes in as -1 and an empty edit as an empty
// string, and ReadPanel decides what is refused.
protocol::PanelTexts TForm1::CollectPanelTexts() const {
  const ParameterPanel& p = panel_;
  protocol::PanelTexts t;
  t.PixelWidth = Text(p.edtPLen);
  t.PixelHeight = Text(p.edtPHeight);
  t.PixelColor = p.cmdPClor->currentIndex();
  // The number of colours offered travels with the chosen index, since the codec cannot see the
  // box.
  t.PixelColorEntries = p.cmdPClor->count();
  t.ScanModeIndex = p.cmdScan->currentIndex();
  t.DayBrightness = p.cmdDLamp->currentIndex();
  t.NightBrightness = p.cmdNLamp->currentIndex();
  t.OESignal = p.cmdOE->currentIndex();
  t.DataBit = p.cmdDataBit->currentIndex();
  t.DisplayContent = p.cmdSContent->currentIndex();
  t.ClockFrequency = p.cmdCF->currentIndex();
  t.RowOrder = p.cmdRowOrder->currentIndex();
  t.EmptyDisplay = p.cmdEmptyDisplay->currentIndex();
  t.CommInterface = p.cmdComm->currentIndex();
  t.BaudRate = p.cmdBaud->currentIndex();
  t.NetSpeed = p.cmdRate->currentIndex();
  t.DisplayConversion = p.cmdTrans->currentIndex();
  t.Rs485Address = p.cmd485Addr->currentIndex();
  t.CardIP = Texts(p.edtIP);
  t.SubnetMask = Texts(p.edtC);
  t.Gateway = Texts(p.edtGate);
  t.ServerAddress = Texts(p.edtDIP);
  t.DnsServer = Texts(p.edtDNS);
  t.ServerPort = Text(p.edtDPort);
  t.ServerDomain = Text(p.edtDomain);
  // The domain as the last reply carried it, beside the edit's text: bytes that are not valid
  // UTF-8 do not survive the way through a QString and back.
  t.ServerDomainBytes = reportedDomainBytes_;
  // FormShow sets this to -1 when it hides the group for settings with DHCP 0.
  t.IpConfigMode = p.rGCfg->itemIndex();
  t.DnsManual = p.cbDNSAddr->isChecked();
  t.ServerByDomain = p.rBtnServerDomain->isChecked();
  t.CardMac = Text(devices_.edtMACAddr);
  t.FirmwareVersion = Text(devices_.edtVersion);
  // Still carries the prefix that ShowParameterReply puts before the digits, as does the decimal
  // text below.
  t.InternalCodeHex = Text(devices_.edtInnerCode_Hex);
  t.InternalCodeDec = Text(devices_.edtInnerCode_Dec);
  return t;
}

// An empty result means the operator has already been shown the reason, so callers just return.
std::optional<protocol::ParameterSet> TForm1::ReadPanelForWrite() {
  Result<protocol::ParameterSet> values = protocol::ReadPanel(CollectPanelTexts());
  if (values) return std::move(values).value();
  ShowRefusal(values.error());
  return std::nullopt;
}

void TForm1::ShowRefusal(const Error& error) { ShowMessage(this, RefusalText(error)); }

QString TForm1::RefusalText(const Error& error) const {
  const QString caption = languages_.FieldCaption(error.field);
  switch (error.kind) {
    case ErrorKind::Incomplete:
      return GetLgText(11, "item_information_empty");
    case ErrorKind::DomainTooLong:
      // The same words in every language.
      return i18n::FromUtf8(i18n::kDomainTooLongMessage);
    case ErrorKind::NotANumber:
      if (caption.isEmpty()) break;
      return languages_.OwnText("item_not_a_number").arg(caption);
    case ErrorKind::OutOfRange:
      if (caption.isEmpty()) break;
      return languages_.OwnText("item_number_out_of_range")
          .arg(caption)
          .arg(error.low)
          .arg(error.high);
    case ErrorKind::DomainNotAscii:
      if (caption.isEmpty()) break;
      return languages_.OwnText("item_domain_not_ascii").arg(caption);
    case ErrorKind::NotHeldAsWritten:
      if (error.field == "DnsManual") {
        return languages_.OwnText("item_dns_auto_with_manual_ip").arg(caption);
      }
      if (error.field == "ServerDomain") {
        return languages_.OwnText("item_domain_not_written").arg(caption);
      }
      break;
    default:
      break;
  }
  // What the operator's language has no words for (a socket's own error) is shown as it came.
  return QString::fromStdString(error.message);
}

}  // namespace ledcard::ui
