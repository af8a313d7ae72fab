#include "ui/field_names.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <optional>
#include <span>
#include <utility>

#include "i18n/language_state.h"
#include "protocol/parameter_set.h"
#include "ui/caption_column.h"
#include "ui/caption_panel.h"
#include "ui/device_pane.h"
#include "ui/field_label.h"
#include "ui/parameter_panel.h"

namespace ledcard::ui {

namespace {

using Part = NamedField::Part;

class Labelling {
 public:
  // A caption column's rows name the controls beside them, top to bottom.
  void Rows(CaptionColumn* column, std::span<const std::pair<QWidget*, std::string_view>> rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const int row = static_cast<int>(i);
      column->labelRow(row, rows[i].first);
      fields_.push_back(
          {rows[i].first, column->rowLabel(row), rows[i].second, Part::Whole, 0, true});
    }
  }
  // A caption painted at `area` of the control's parent names it.
  void Over(const QRect& area, QWidget* control, std::string_view field, Part part = Part::Whole,
            int octet = 0) {
    fields_.push_back({control, new FieldLabel(control, area), field, part, octet, false});
  }
  // An address: the first octet named as a whole field would be (by a column's row or by a
  // caption over `area`), the others by labels in the gaps between the edits.
  void Octets(const OctetEdits& edits, std::string_view field, CaptionColumn* column, int row,
              const QRect& area = {}) {
    if (column != nullptr) {
      column->labelRow(row, edits[0]);
      fields_.push_back({edits[0], column->rowLabel(row), field, Part::Octet, 1, true});
    } else {
      Over(area, edits[0], field, Part::Octet, 1);
    }
    for (std::size_t i = 1; i < edits.size(); ++i) {
      const QRect before = edits[i - 1]->geometry();
      const QRect edit = edits[i]->geometry();
      const QRect gap(before.right() + 1, edit.y(), edit.x() - before.right() - 1, edit.height());
      Over(gap, edits[i], field, Part::Octet, static_cast<int>(i) + 1);
    }
  }
  // The caption left of an edit inside a panel that paints it.
  void Beside(QWidget* control, std::string_view field, Part part = Part::Whole) {
    const QRect edit = control->geometry();
    Over(QRect(0, edit.y(), edit.x(), edit.height()), control, field, part);
  }

  std::vector<NamedField> Take() { return std::move(fields_); }

 private:
  std::vector<NamedField> fields_;
};

QString Caption(const i18n::LanguageState& languages, const NamedField& named) {
  return languages.FieldCaption(named.field);
}

QString NameOf(const i18n::LanguageState& languages, const NamedField& named) {
  const QString caption = Caption(languages, named);
  switch (named.part) {
    case Part::Octet:
      return languages.OwnText("item_octet").arg(caption).arg(named.octet);
    case Part::Hexadecimal:
      return languages.OwnText("item_internal_code_hex").arg(caption);
    case Part::Decimal:
      return languages.OwnText("item_internal_code_dec").arg(caption);
    case Part::Whole:
      break;
  }
  return caption;
}

// The numbers a field takes: an octet, or a 16-bit number.
std::optional<unsigned> LargestNumber(const NamedField& named) {
  if (named.part == Part::Octet) return protocol::kMaxOctet;
  for (std::string_view field : {"PixelWidth", "PixelHeight", "ServerPort"}) {
    if (named.field == field) return protocol::kMaxSixteenBit;
  }
  return std::nullopt;
}

QString TipOf(const i18n::LanguageState& languages, const NamedField& named) {
  const QString caption = Caption(languages, named);
  if (const std::optional<unsigned> largest = LargestNumber(named)) {
    return languages.OwnText("item_tip_range").arg(caption).arg(0).arg(*largest);
  }
  if (named.field == "ServerDomain") {
    return languages.OwnText("item_tip_domain")
        .arg(caption)
        .arg(static_cast<int>(protocol::kMaxDomainLength));
  }
  for (std::string_view field : {"InternalCode", "FirmwareVersion", "CardMac"}) {
    if (named.field == field) return languages.OwnText("item_tip_identity").arg(caption);
  }
  // A choice box shows its entry's whole text as its tooltip (DropDownList).
  return {};
}

}  // namespace

std::vector<NamedField> LabelFields(const ParameterPanel& p, const DevicePane& d) {
  Labelling make;
  const std::pair<QWidget*, std::string_view> basic[] = {
      {p.edtPLen, "PixelWidth"},
      {p.edtPHeight, "PixelHeight"},
      {p.cmdPClor, "PixelColor"},
      {p.cmdScan, "ScanModeIndex"},
      {p.cmdDLamp, "DayBrightness"},
      {p.cmdNLamp, "NightBrightness"},
      {p.cmdOE, "OESignal"},
      {p.cmdDataBit, "DataBit"},
      {p.cmdSContent, "DisplayContent"},
      {p.cmdCF, "ClockFrequency"},
      {p.cmdRowOrder, "RowOrder"},
      {p.cmdEmptyDisplay, "EmptyDisplay"},
  };
  make.Rows(p.lvSizeSet, basic);
  const std::pair<QWidget*, std::string_view> communication[] = {
      {p.cmdComm, "CommInterface"},      {p.cmdBaud, "BaudRate"},        {p.cmdRate, "NetSpeed"},
      {p.cmdTrans, "DisplayConversion"}, {p.cmd485Addr, "Rs485Address"},
  };
  make.Rows(p.lvCommInterface, communication);
  make.Octets(p.edtIP, "CardIP", p.lvIPInfo, 0);
  make.Octets(p.edtC, "SubnetMask", p.lvIPInfo, 1);
  make.Octets(p.edtGate, "Gateway", p.lvIPInfo, 2);
  // The DNS edits stand under the DNS group's header; the server's under its radio buttons'
  // captions, which name the choice of each.
  make.Octets(p.edtDNS, "DnsServer", nullptr, 0, p.pnDnsServer->geometry());
  make.Octets(p.edtDIP, "ServerAddress", nullptr, 0, p.rBtnServerIP->geometry());
  make.Over(p.rBtnServerDomain->geometry(), p.edtDomain, "ServerDomain");
  make.Beside(p.edtDPort, "ServerPort");

  make.Beside(d.edtInnerCode_Hex, "InternalCode", Part::Hexadecimal);
  make.Beside(d.edtInnerCode_Dec, "InternalCode", Part::Decimal);
  make.Beside(d.edtVersion, "FirmwareVersion");
  make.Beside(d.edtMACAddr, "CardMac");
  return make.Take();
}

void NameFields(const std::vector<NamedField>& fields, const i18n::LanguageState& languages) {
  for (const NamedField& named : fields) {
    const QString name = NameOf(languages, named);
    named.control->setAccessibleName(name);
    // A label over a caption says the caption; one in a gap says which octet.
    if (!named.columnRow) {
      const bool overCaption =
          named.part == Part::Whole || (named.part == Part::Octet && named.octet == 1);
      named.label->setCaption(overCaption ? Caption(languages, named) : name);
    }
    if (qobject_cast<QComboBox*>(named.control) != nullptr) continue;
    const QString tip = TipOf(languages, named);
    named.control->setToolTip(tip);
    named.control->setAccessibleDescription(tip);
  }
}

}  // namespace ledcard::ui
