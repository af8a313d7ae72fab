// Parameter files: the panel saved to a file in the JSON of `ledcardctl get --json`, and a
// file read back into the panel without writing anything to a card. A file that cannot be
// used changes nothing in the panel and is named in one message with its first bad field.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QSaveFile>

#include "common/qt_bytes.h"
#include "i18n/language_state.h"
#include "link/parameter_json.h"
#include "link/parameter_template.h"
#include "ui/file_choice.h"
#include "ui/main_window.h"
#include "ui/message_box.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

namespace {

struct ChoiceOfField {
  const char* field;
  QComboBox* box;
  int protocol::ParameterSet::*index;
};

std::vector<ChoiceOfField> ChoiceBoxes(const ParameterPanel& p) {
  using protocol::ParameterSet;
  return {
      {"PixelColor", p.cmdPClor, &ParameterSet::PixelColor},
      {"ScanModeIndex", p.cmdScan, &ParameterSet::ScanModeIndex},
      {"DayBrightness", p.cmdDLamp, &ParameterSet::DayBrightness},
      {"NightBrightness", p.cmdNLamp, &ParameterSet::NightBrightness},
      {"OESignal", p.cmdOE, &ParameterSet::OESignal},
      {"DataBit", p.cmdDataBit, &ParameterSet::DataBit},
      {"DisplayContent", p.cmdSContent, &ParameterSet::DisplayContent},
      {"ClockFrequency", p.cmdCF, &ParameterSet::ClockFrequency},
      {"RowOrder", p.cmdRowOrder, &ParameterSet::RowOrder},
      {"EmptyDisplay", p.cmdEmptyDisplay, &ParameterSet::EmptyDisplay},
      {"CommInterface", p.cmdComm, &ParameterSet::CommInterface},
      {"BaudRate", p.cmdBaud, &ParameterSet::BaudRate},
      {"NetSpeed", p.cmdRate, &ParameterSet::NetSpeed},
      {"DisplayConversion", p.cmdTrans, &ParameterSet::DisplayConversion},
      {"Rs485Address", p.cmd485Addr, &ParameterSet::Rs485Address},
  };
}

}  // namespace

void TForm1::menu_sub_save_parametersClick() {
  std::optional<protocol::ParameterSet> values = ReadPanelForWrite();
  if (!values) return;
  // The identity the card reported, as the panel shows it; a field it does not show is left
  // out of the file.
  QStringList leftOut;
  const std::pair<const char*, QString> identity[] = {
      {"CardMac", devices_.edtMACAddr->text().trimmed()},
      {"FirmwareVersion", devices_.edtVersion->text().trimmed()},
      {"InternalCode",
       devices_.edtInnerCode_Hex->text().remove(FromUtf8(protocol::kInternalCodeHexPrefix))},
  };
  for (const auto& [field, text] : identity) {
    if (!link::ApplyFieldText(QLatin1String(field), text, *values))
      leftOut.append(QLatin1String(field));
  }

  const QString path =
      ChooseFile(this, FileChoice::Save, languages_.OwnText("menu_sub_save_parameters"),
                 languages_.OwnText("item_parameter_files"));
  if (path.isEmpty()) return;
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(link::ParameterTemplateText(*values, leftOut)) < 0 || !file.commit()) {
    ShowMessage(this, languages_.OwnText("item_template_unwritable").arg(path));
  }
}

void TForm1::menu_sub_load_parametersClick() {
  const QString path =
      ChooseFile(this, FileChoice::Open, languages_.OwnText("menu_sub_load_parameters"),
                 languages_.OwnText("item_parameter_files"));
  if (path.isEmpty()) return;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    ShowMessage(this, languages_.OwnText("item_template_unreadable").arg(path));
    return;
  }
  MacBytes shown{};
  const bool cardShown = ParseMacText(devices_.edtMACAddr->text().trimmed().toStdString(), shown);
  const Result<link::ParameterTemplate> read = link::ReadParameterTemplate(
      file.readAll(), cardShown ? std::optional<MacBytes>(shown) : std::nullopt);
  if (!read) {
    const std::string& field = read.error().field;
    if (field.empty()) {
      ShowMessage(this, languages_.OwnText("item_template_not_parameters").arg(path));
      return;
    }
    const QString caption = languages_.FieldCaption(field);
    ShowMessage(this, languages_.OwnText("item_template_invalid")
                          .arg(path, caption.isEmpty() ? FromUtf8(field) : caption));
    return;
  }
  // A choice the panel does not offer (a third colour where the cards have two) is as wrong
  // as a number out of its range.
  for (const ChoiceOfField& choice : ChoiceBoxes(panel_)) {
    const QString field = QLatin1String(choice.field);
    if (read->fields.contains(field) && read->values.*choice.index >= choice.box->count()) {
      ShowMessage(this, languages_.OwnText("item_template_invalid")
                            .arg(path, languages_.FieldCaption(choice.field)));
      return;
    }
  }
  ShowParameterFields(read->values, read->fields);
}

void TForm1::ShowParameterFields(const protocol::ParameterSet& v, const QStringList& fields) {
  const ParameterPanel& p = panel_;
  const auto has = [&fields](const char* field) { return fields.contains(QLatin1String(field)); };
  if (has("PixelWidth")) p.edtPLen->setText(QString::number(v.PixelWidth));
  if (has("PixelHeight")) p.edtPHeight->setText(QString::number(v.PixelHeight));
  for (const ChoiceOfField& choice : ChoiceBoxes(p)) {
    if (has(choice.field)) choice.box->setCurrentIndex(v.*choice.index);
  }
  if (has("CardIP")) ShowOctets(p.edtIP, v.CardIP);
  if (has("SubnetMask")) ShowOctets(p.edtC, v.SubnetMask);
  if (has("Gateway")) ShowOctets(p.edtGate, v.Gateway);
  if (has("ServerAddress")) ShowOctets(p.edtDIP, v.ServerAddress);
  if (has("ServerPort")) p.edtDPort->setText(QString::number(v.ServerPort));
  // A write carries the domain only with the server given by domain; with the server given by
  // IP the card keeps its own, so the panel keeps the one the card reported.
  const bool byDomain = has("ServerByDomain") ? v.ServerByDomain : p.rBtnServerDomain->isChecked();
  if (has("ServerDomain") && byDomain) p.edtDomain->setText(FromUtf8(v.ServerDomain));
  if (has("DnsServer")) ShowOctets(p.edtDNS, v.DnsServer);
  // The controls change as the operator would change them, so that their handlers run: the
  // configuration mode ticks the DNS box, which the file's DNS mode may then change, and the
  // server choice shows or hides the DNS group.
  if (has("IpConfigMode") && p.rGCfg->isEnabled()) p.rGCfg->setItemIndex(v.IpConfigMode);
  if (has("DnsManual")) p.cbDNSAddr->setChecked(v.DnsManual);
  if (has("ServerByDomain")) {
    (v.ServerByDomain ? p.rBtnServerDomain : p.rBtnServerIP)->setChecked(true);
  }
}

}  // namespace ledcard::ui
