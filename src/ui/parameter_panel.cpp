/*
 * Creates the widgets of the parameter column and returns them as a struct of plain pointers,
 * while the Qt parent tree owns the widgets. BuildParameterPanel stacks headers and blocks in a
 * vertical layout; the controls inside a block sit at fixed designed coordinates that DesignScale
 * converts to pixels. The local Builder makes the repeated kinds of control and, as a side effect,
 * records choice boxes and digit edits in the struct's two lists. ShowOctets and
 * SetDnsEditsEnabled work on groups of four edits such as those in the struct.
 */
#include "ui/parameter_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/caption_column.h"
#include "ui/caption_panel.h"
#include "ui/design_scale.h"
#include "ui/digit_filter.h"
#include "ui/drop_down_list.h"
#include "ui/panel_colors.h"
#include "ui/radio_group.h"

namespace ledcard::ui {

namespace {

constexpr int kHeaderHeight = 22;
constexpr int kRowPitch = CaptionColumn::kRowHeight;
constexpr int kControlWidth = 168;
// Four octet edits start at 131, 173, 215 and 257, each 39 + 3 after the one before, and the
// fourth ends at 296, inside the panel's 303.
constexpr int kOctetWidth = 39;
constexpr int kOctetGap = 3;
constexpr int kWideEditWidth = 163;
constexpr int kCaptionColumnWidth = 130;

QString Name(const char* name) { return QString::fromLatin1(name); }

class Builder {
 public:
  Builder(ParameterPanel& panel, const DesignScale& scale) : panel_(panel), scale_(scale) {}

  // Sets a height but no position or width: the surrounding layout supplies those, or the caller
  // sets a geometry where the parent has no layout, as with pnDnsServer.
  CaptionPanel* header(QWidget* parent, const char* name, const QColor& text,
                       const QColor& background, const QFont& font) {
    auto* header = new CaptionPanel(Name(name), parent);
    header->setColors(text, background);
    header->setFont(font);
    header->setFixedHeight(scale_.px(kHeaderHeight));
    return header;
  }

  CaptionPanel* block(QWidget* parent, const char* name, int height, const QColor& background) {
    auto* block = new CaptionPanel(Name(name), parent);
    // The controls inside take the window's own text colour.
    block->setColors(parent->palette().color(QPalette::WindowText), background);
    block->setFixedHeight(scale_.px(height));
    return block;
  }

  CaptionColumn* captions(QWidget* parent, const char* name, int rows, int height,
                          const QColor& background) {
    auto* column = new CaptionColumn(Name(name), rows, scale_, parent);
    QPalette colours = column->palette();
    colours.setColor(QPalette::Base, background);
    column->setPalette(colours);
    column->setGeometry(scale_.rect(0, 0, kCaptionColumnWidth, height));
    return column;
  }

  // Places the box by row number, so the row must match its caption: row 3 sits at 3 * kRowPitch.
  // The box is also appended to choiceBoxes, so the order of these calls fixes the order of that
  // list.
  QComboBox* choice(QWidget* parent, const char* name, int row) {
    auto* box = new DropDownList(scale_, parent);
    box->setObjectName(Name(name));
    box->setEditable(false);
    box->setGeometry(
        scale_.rect(ParameterPanel::kControlColumnX, row * kRowPitch, kControlWidth, kRowPitch));
    panel_.choiceBoxes.push_back(box);
    return box;
  }

  // Takes a geometry already scaled to pixels, unlike choice, which scales its own.
  QLineEdit* numeric(QWidget* parent, const QString& name, QRect geometry) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    InstallDigitFilter(edit);
    panel_.numericEdits.push_back(edit);
    return edit;
  }

  // Names count from 1 while the array counts from 0: the prefix edtIP gives edtIP1 to edtIP4 for
  // elements 0 to 3. y and height are designed pixels and are scaled here.
  OctetEdits octets(QWidget* parent, const char* prefix, int y, int height) {
    OctetEdits edits{};
    for (int i = 0; i < 4; ++i) {
      const int x = ParameterPanel::kControlColumnX + i * (kOctetWidth + kOctetGap);
      edits[static_cast<std::size_t>(i)] = numeric(parent, Name(prefix) + QString::number(i + 1),
                                                   scale_.rect(x, y, kOctetWidth, height));
    }
    return edits;
  }

 private:
  ParameterPanel& panel_;
  const DesignScale& scale_;
};

}  // namespace

// Panel1 becomes a child of parent but is not put into a layout of it here. The returned pointers
// stay valid while the widgets live, and copying the struct copies pointers, not controls.
ParameterPanel BuildParameterPanel(QWidget* parent, const DesignScale& scale) {
  ParameterPanel p;
  Builder make(p, scale);
  const QFont headerFont = scale.font(YaHeiFamilies(), 13, true);
  const QPalette system = parent->palette();

  p.Panel1 = new QWidget(parent);
  p.Panel1->setObjectName(QStringLiteral("Panel1"));
  p.Panel1->setFixedWidth(scale.px(ParameterPanel::kWidth));
  auto* column = new QVBoxLayout(p.Panel1);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // Basic parameters: geometry, colour, scan mode, brightness, polarities, clock, rows.
  p.pnSizeSet = make.header(p.Panel1, "pnSizeSet", colors::Blue(), colors::White(), headerFont);
  // Block and caption column get the same height, 238, so they cover the same area from top to
  // bottom. Rows 0 and 1 hold the two edits, rows 2 to 11 the ten choice boxes.
  p.Panel11 = make.block(p.Panel1, "Panel11", 238, colors::White());
  p.lvSizeSet = make.captions(p.Panel11, "lvSizeSet", 12, 238, colors::White());
  p.edtPLen =
      make.numeric(p.Panel11, QStringLiteral("edtPLen"),
                   scale.rect(ParameterPanel::kControlColumnX, 0, kControlWidth, kRowPitch));
  p.edtPHeight = make.numeric(
      p.Panel11, QStringLiteral("edtPHeight"),
      scale.rect(ParameterPanel::kControlColumnX, kRowPitch, kControlWidth, kRowPitch));
  p.cmdPClor = make.choice(p.Panel11, "cmdPClor", 2);
  p.cmdScan = make.choice(p.Panel11, "cmdScan", 3);
  p.cmdDLamp = make.choice(p.Panel11, "cmdDLamp", 4);
  p.cmdNLamp = make.choice(p.Panel11, "cmdNLamp", 5);
  p.cmdOE = make.choice(p.Panel11, "cmdOE", 6);
  p.cmdDataBit = make.choice(p.Panel11, "cmdDataBit", 7);
  p.cmdSContent = make.choice(p.Panel11, "cmdSContent", 8);
  p.cmdCF = make.choice(p.Panel11, "cmdCF", 9);
  p.cmdRowOrder = make.choice(p.Panel11, "cmdRowOrder", 10);
  p.cmdEmptyDisplay = make.choice(p.Panel11, "cmdEmptyDisplay", 11);

  // Communication: interface, baud rate, network speed, long-screen conversion, RS-485.
  p.pnCommInterface =
      make.header(p.Panel1, "pnCommInterface", colors::Maroon(), colors::Cream(), headerFont);
  p.Panel22 = make.block(p.Panel1, "Panel22", 106, colors::Cream());
  p.lvCommInterface = make.captions(p.Panel22, "lvCommInterface", 5, 106, colors::Cream());
  p.cmdComm = make.choice(p.Panel22, "cmdComm", 0);
  p.cmdBaud = make.choice(p.Panel22, "cmdBaud", 1);
  p.cmdRate = make.choice(p.Panel22, "cmdRate", 2);
  p.cmdTrans = make.choice(p.Panel22, "cmdTrans", 3);
  p.cmd485Addr = make.choice(p.Panel22, "cmd485Addr", 4);

  // How the card gets its address: by hand, by DHCP, by software.
  p.rGCfg = new RadioGroup(QStringLiteral("rGCfg"), 3, p.Panel1);
  p.rGCfg->setFixedHeight(scale.px(40));
  // Without this the Window colour set below would not be painted behind the buttons.
  p.rGCfg->setAutoFillBackground(true);
  {
    QPalette colours = p.rGCfg->palette();
    colours.setColor(QPalette::Window, colors::MenuColor(system));
    p.rGCfg->setPalette(colours);
  }
  p.rGCfg->setItems({QString::fromUtf8("手工配置"), QString::fromUtf8("DHCP配置"),
                     QString::fromUtf8("软件配置")});
  // Must follow setItems, because an index into a still empty group counts as out of range and
  // selects nothing.
  p.rGCfg->setItemIndex(0);

  // The card's own address, mask and gateway.
  p.pnIPInfo = make.header(p.Panel1, "pnIPInfo", colors::Blue(), colors::White(), headerFont);
  p.Panel9 = make.block(p.Panel1, "Panel9", 65, colors::White());
  p.lvIPInfo = make.captions(p.Panel9, "lvIPInfo", 3, 65, colors::White());
  p.edtIP = make.octets(p.Panel9, "edtIP", 0, kRowPitch);
  p.edtC = make.octets(p.Panel9, "edtC", kRowPitch, kRowPitch);
  p.edtGate = make.octets(p.Panel9, "edtGate", 2 * kRowPitch, kRowPitch);

  // DNS and the server the card works with.
  p.pnCfg = new QWidget(p.Panel1);
  p.pnCfg->setObjectName(QStringLiteral("pnCfg"));
  auto* cfg = new QVBoxLayout(p.pnCfg);
  cfg->setContentsMargins(0, 0, 0, 0);
  cfg->setSpacing(0);

  // This block has no layout, so its children are placed by hand: the header takes 0 to 22, and
  // the check box and edits lie between 25 and 47 of the 50 available.
  p.pnDnsMode = make.block(p.pnCfg, "pnDnsMode", ParameterPanel::kDnsGroupHeight,
                           colors::GradientInactiveCaption());
  p.pnDnsServer = make.header(p.pnDnsMode, "pnDnsServer", colors::Blue(),
                              colors::GradientInactiveCaption(), headerFont);
  p.pnDnsServer->setGeometry(scale.rect(0, 0, ParameterPanel::kWidth, kHeaderHeight));
  p.cbDNSAddr = new QCheckBox(QString::fromUtf8("DNS手工配置"), p.pnDnsMode);
  p.cbDNSAddr->setObjectName(QStringLiteral("cbDNSAddr"));
  p.cbDNSAddr->setGeometry(scale.rect(6, 25, 122, 22));
  p.edtDNS = make.octets(p.pnDnsMode, "edtDNS", 26, 20);

  p.pnServerCfg = make.header(p.pnCfg, "pnServerCfg", colors::Maroon(), colors::Cream(),
                              scale.font(SansSerifFamilies(), 15, true));
  p.pnServer = make.block(p.pnCfg, "pnServer", 72, colors::Cream());
  // Qt makes radio buttons with the same parent exclude each other, so this one and
  // rBtnServerDomain must both stay direct children of pnServer.
  p.rBtnServerIP = new QRadioButton(QString::fromUtf8("服务器IP"), p.pnServer);
  p.rBtnServerIP->setObjectName(QStringLiteral("rBtnServerIP"));
  p.rBtnServerIP->setGeometry(scale.rect(6, 2, 122, 22));
  p.rBtnServerIP->setChecked(true);
  p.edtDIP = make.octets(p.pnServer, "edtDIP", 3, 20);
  p.rBtnServerDomain = new QRadioButton(QString::fromUtf8("服务器域名"), p.pnServer);
  p.rBtnServerDomain->setObjectName(QStringLiteral("rBtnServerDomain"));
  p.rBtnServerDomain->setGeometry(scale.rect(6, 25, 122, 22));
  // A domain name needs letters, so this edit is made directly and gets neither the digit filter
  // nor a place in numericEdits.
  p.edtDomain = new QLineEdit(p.pnServer);
  p.edtDomain->setObjectName(QStringLiteral("edtDomain"));
  p.edtDomain->setGeometry(scale.rect(ParameterPanel::kControlColumnX, 26, kWideEditWidth, 20));
  p.pnServerPort = make.block(p.pnServer, "pnServerPort", 24, colors::Cream());
  // 48 + 24 reaches exactly the 72 of pnServer, so a taller row above needs a larger block as
  // well.
  p.pnServerPort->setGeometry(scale.rect(0, 48, ParameterPanel::kWidth, 24));
  p.edtDPort = make.numeric(p.pnServerPort, QStringLiteral("edtDPort"),
                            scale.rect(ParameterPanel::kControlColumnX, 2, kWideEditWidth, 20));

  cfg->addWidget(p.pnDnsMode);
  cfg->addWidget(p.pnServerCfg);
  cfg->addWidget(p.pnServer);

  column->addWidget(p.pnSizeSet);
  column->addWidget(p.Panel11);
  column->addWidget(p.pnCommInterface);
  column->addWidget(p.Panel22);
  column->addWidget(p.rGCfg);
  column->addWidget(p.pnIPInfo);
  column->addWidget(p.Panel9);
  column->addWidget(p.pnCfg);
  column->addStretch(1);

  // Basic first, then the addresses top to bottom: the order of the design's components.
  std::vector<QLineEdit*> ordered{p.edtPLen, p.edtPHeight};
  for (const OctetEdits* row : {&p.edtIP, &p.edtC, &p.edtGate, &p.edtDNS, &p.edtDIP}) {
    ordered.insert(ordered.end(), row->begin(), row->end());
  }
  ordered.push_back(p.edtDPort);
  // 2 + 5 * 4 + 1 gives the 23 edits. This list replaces the one Builder gathered, so a new digit
  // edit must be added to it too or it will be missing from numericEdits.
  p.numericEdits = ordered;

  SetDnsEditsEnabled(p.edtDNS, true);
  return p;
}

// address[0] goes to the leftmost edit. setText emits textChanged but not textEdited, so a
// listener can tell this from typing.
void ShowOctets(const OctetEdits& edits, const Ipv4& address) {
  for (std::size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QString::number(address[i]));
}

void SetDnsEditsEnabled(const OctetEdits& edits, bool enabled) {
  const QColor background = enabled ? colors::White() : colors::Silver();
  for (QLineEdit* edit : edits) {
    edit->setEnabled(enabled);
    QPalette colours = edit->palette();
    // A widget paints from the colour group that matches its state, so Base is set in all three;
    // changing the active group alone would leave a disabled edit with its old background.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
      colours.setColor(group, QPalette::Base, background);
    }
    colours.setColor(QPalette::Disabled, QPalette::Text, colors::DisabledTextOnSilver());
    edit->setPalette(colours);
  }
}

}  // namespace ledcard::ui
