// Showing a card's parameter reply: each frame's values written into the panel in the order
// the frames stand in the datagram, by the reading rules of the codec.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "protocol/bytes.h"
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

void ShowOctets(const OctetEdits& edits, const Ipv4& address) {
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QString::number(address[i]));
}

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TForm1::ShowParameterReply(const protocol::ParameterReply& reply) {
  const ParameterPanel& p = panel_;
  for (const std::uint8_t code : reply.FrameOrder) {
    switch (code) {
      case 0x04:
        if (reply.CardMac) devices_.edtMACAddr->setText(Utf8(MacText(*reply.CardMac)));
        break;
      case 0x05:
        if (reply.CardIP) ShowOctets(p.edtIP, *reply.CardIP);
        break;
      case 0x06:
        if (reply.SubnetMask) ShowOctets(p.edtC, *reply.SubnetMask);
        break;
      case 0x07:
        if (reply.Gateway) ShowOctets(p.edtGate, *reply.Gateway);
        break;
      case 0x17:
        if (reply.ServerAddress) ShowOctets(p.edtDIP, *reply.ServerAddress);
        break;
      case 0x18:
        if (reply.ServerPort) p.edtDPort->setText(QString::number(*reply.ServerPort));
        break;
      case 0x20:
        if (reply.FirmwareVersion) {
          devices_.edtVersion->setText(QString::number(*reply.FirmwareVersion));
        }
        break;
      case 0x21:
        if (reply.Display) ShowDisplayParameters(*reply.Display);
        break;
      case 0x22:
        if (reply.InternalCode) {
          devices_.edtInnerCode_Hex->setText(
              Utf8(protocol::kInternalCodeHexPrefix) +
              Utf8(protocol::InternalCodeHexText(*reply.InternalCode)));
          devices_.edtInnerCode_Dec->setText(
              Utf8(protocol::kInternalCodeDecPrefix) +
              Utf8(protocol::InternalCodeDecText(*reply.InternalCode)));
        }
        break;
      case 0x16:
        if (reply.ServerDomain) {
          reportedDomainBytes_ = reply.ServerDomain->view();
          p.edtDomain->setText(Utf8(reply.ServerDomain->text()));
        }
        break;
      case 0x19:
        if (reply.Config) ShowConfigurationMode(*reply.Config);
        break;
      case 0x1A:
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
