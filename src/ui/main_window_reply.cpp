// Showing a card's parameter reply: each frame's values written into the panel in the order
// the frames stand in the datagram, by the reading rules of the codec.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "common/qt_bytes.h"
#include "protocol/bytes.h"
#include "protocol/frames.h"
#include "ui/main_window.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

namespace {

// An index outside the box's entries leaves it without a selection.
void Select(QComboBox* box, int index) {
  box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

// A coded choice whose byte was none of the listed codes keeps what the box shows.
void SelectUnlessKept(QComboBox* box, const std::optional<int>& index) {
  if (index) Select(box, *index);
}

}  // namespace

void TForm1::ShowParameterReply(const protocol::ParameterReply& reply) {
  const ParameterPanel& p = panel_;
  // The panel now shows this card's block: Submit writes it back to this card.
  panelCardIp_ =
      reply.CardIP ? FromUtf8(DottedText(*reply.CardIP)) : conversation_.state().SelectedDeviceIP;
  panelCardMac_ = reply.CardMac ? FromUtf8(MacText(*reply.CardMac)) : QString();
  shownReply_ = reply;
  for (const std::uint8_t code : reply.FrameOrder) {
    switch (code) {
      case protocol::TagMac:
        if (reply.CardMac) devices_.edtMACAddr->setText(FromUtf8(MacText(*reply.CardMac)));
        break;
      case protocol::TagIp:
        if (reply.CardIP) ShowOctets(p.edtIP, *reply.CardIP);
        break;
      case protocol::TagMask:
        if (reply.SubnetMask) ShowOctets(p.edtC, *reply.SubnetMask);
        break;
      case protocol::TagGateway:
        if (reply.Gateway) ShowOctets(p.edtGate, *reply.Gateway);
        break;
      case protocol::TagServerIp:
        if (reply.ServerAddress) ShowOctets(p.edtDIP, *reply.ServerAddress);
        break;
      case protocol::TagServerPort:
        if (reply.ServerPort) p.edtDPort->setText(QString::number(*reply.ServerPort));
        break;
      case protocol::TagVersion:
        if (reply.FirmwareVersion) {
          devices_.edtVersion->setText(QString::number(*reply.FirmwareVersion));
        }
        break;
      case protocol::TagDisplay:
        if (reply.Display) ShowDisplayParameters(*reply.Display);
        break;
      case protocol::TagInternalCode:
        if (reply.InternalCode) {
          devices_.edtInnerCode_Hex->setText(
              FromUtf8(protocol::kInternalCodeHexPrefix) +
              FromUtf8(protocol::InternalCodeHexText(*reply.InternalCode)));
          devices_.edtInnerCode_Dec->setText(
              FromUtf8(protocol::kInternalCodeDecPrefix) +
              FromUtf8(protocol::InternalCodeDecText(*reply.InternalCode)));
        }
        break;
      case protocol::TagServerDomain:
        if (reply.ServerDomain) {
          reportedDomainBytes_ = reply.ServerDomain->view();
          p.edtDomain->setText(FromUtf8(reply.ServerDomain->text()));
        }
        break;
      case protocol::TagConfigMode:
        if (reply.Config) ShowConfigurationMode(*reply.Config);
        break;
      case protocol::TagDns:
        if (reply.DnsServer) ShowOctets(p.edtDNS, *reply.DnsServer);
        break;
      default:
        break;
    }
  }
}

void TForm1::ShowDisplayParameters(const protocol::DisplayParameters& d) {
  const ParameterPanel& p = panel_;
  Select(p.cmdScan, d.ScanModeIndex);
  Select(p.cmdOE, d.OESignal);
  p.edtPLen->setText(QString::number(d.PixelWidth));
  p.edtPHeight->setText(QString::number(d.PixelHeight));
  Select(p.cmdPClor, d.PixelColor);
  Select(p.cmdDLamp, d.DayBrightness);
  Select(p.cmdNLamp, d.NightBrightness);
  Select(p.cmdDataBit, d.DataBit);
  Select(p.cmd485Addr, d.Rs485Address);
  SelectUnlessKept(p.cmdComm, d.CommInterface);
  SelectUnlessKept(p.cmdBaud, d.BaudRate);
  SelectUnlessKept(p.cmdRate, d.NetSpeed);
  SelectUnlessKept(p.cmdTrans, d.DisplayConversion);
  Select(p.cmdCF, d.ClockFrequency);
  Select(p.cmdSContent, d.DisplayContent);
  Select(p.cmdEmptyDisplay, d.EmptyDisplay);
  Select(p.cmdRowOrder, d.RowOrder);
}

void TForm1::ShowConfigurationMode(const protocol::ConfigurationMode& config) {
  const ParameterPanel& p = panel_;
  // Each step sets a control the way the operator would, so its handler runs when the state
  // changes: the server-IP choice first, whatever the frame says.
  p.rBtnServerIP->setChecked(true);
  if (config.TwoByteForm) return;

  p.rGCfg->setItemIndex(config.IpConfigMode);
  p.cbDNSAddr->setChecked(config.DnsManualAsRead);
  // A card configured by hand has its DNS server set by hand too.
  p.cbDNSAddr->setChecked(config.DnsManual);
  cbDNSAddrClick();
  if (config.ServerByDomain) p.rBtnServerDomain->setChecked(true);
}

}  // namespace ledcard::ui
