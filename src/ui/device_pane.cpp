#include "ui/device_pane.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/caption_panel.h"
#include "ui/design_scale.h"
#include "ui/device_list_model.h"
#include "ui/device_list_view.h"
#include "ui/panel_colors.h"
#include "ui/toolbar_glyphs.h"

namespace ledcard::ui {

namespace {

// Left edge in designed pixels, shared by the edits of all three identity panels so that they line
// up.
constexpr int kIdentityEditX = 150;

// The size is fixed in designed pixels, so a longer caption never widens a button or shifts its
// neighbours.
QPushButton* ToolbarButton(QWidget* parent, const char* name, const QString& caption,
                           const QIcon& glyph, int width, const DesignScale& scale) {
  auto* button = new QPushButton(glyph, caption, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setFixedSize(scale.size(width, 30));
  button->setIconSize(scale.size(24, 24));
  return button;
}

// The identity panels have no layout here, so each edit is placed by hand: `geometry` must already
// be scaled and is relative to the panel.
QLineEdit* IdentityEdit(QWidget* parent, const char* name, QRect geometry, const QColor& text,
                        const QColor& background, const DesignScale& scale) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setGeometry(geometry);
  edit->setFrame(false);
  edit->setFont(scale.font(SansSerifFamilies(), 11, true));
  QPalette colours = edit->palette();
  // All three groups get the same pair, or the field would change colour when the window loses the
  // focus or the edit is disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    colours.setColor(group, QPalette::Base, background);
    colours.setColor(group, QPalette::Text, text);
  }
  edit->setPalette(colours);
  return edit;
}

// Height is in designed pixels and scaled here. The colours are read from the parent's palette
// once, while the panel is built.
CaptionPanel* IdentityPanel(QWidget* parent, const char* name, int height,
                            const DesignScale& scale) {
  auto* panel = new CaptionPanel(QString::fromLatin1(name), parent);
  panel->setFixedHeight(scale.px(height));
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setColors(parent->palette().color(QPalette::WindowText),
                   colors::ButtonFace(parent->palette()));
  return panel;
}

}  // namespace

DevicePane BuildDevicePane(QWidget* parent, const DesignScale& scale) {
  DevicePane d;
  d.Panel2 = new QWidget(parent);
  d.Panel2->setObjectName(QStringLiteral("Panel2"));
  auto* side = new QVBoxLayout(d.Panel2);
  side->setContentsMargins(0, 0, 0, 0);
  side->setSpacing(0);

  d.Panel3 = new QFrame(d.Panel2);
  d.Panel3->setObjectName(QStringLiteral("Panel3"));
  d.Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  d.Panel3->setFixedHeight(scale.px(40));
  auto* toolbar = new QHBoxLayout(d.Panel3);
  toolbar->setContentsMargins(scale.px(4), scale.px(4), scale.px(4), scale.px(4));
  toolbar->setSpacing(scale.px(4));
  d.btSModm = ToolbarButton(d.Panel3, "btSModm", QString::fromUtf8("  搜索设备"), SearchGlyph(),
                            180, scale);
  d.btSend =
      ToolbarButton(d.Panel3, "btSend", QString::fromUtf8("  提交更改"), SubmitGlyph(), 160, scale);
  d.btRefresh =
      ToolbarButton(d.Panel3, "btRefresh", QString::fromUtf8("  刷新"), RefreshGlyph(), 110, scale);
  d.btStopWrite =
      ToolbarButton(d.Panel3, "btStopWrite", QString::fromUtf8("  停止"), QIcon(), 180, scale);
  d.btStopWrite->hide();
  toolbar->addWidget(d.btStopWrite);
  toolbar->addWidget(d.btSModm);
  toolbar->addWidget(d.btSend);
  toolbar->addWidget(d.btRefresh);
  toolbar->addStretch(1);

  d.model = new DeviceListModel(d.Panel2);
  d.lvModList = new QTableView(d.Panel2);
  d.lvModList->setObjectName(QStringLiteral("lvModList"));
  SetUpDeviceList(d.lvModList, d.model, scale,
                  {DevicePane::kNumberColumnWidth, DevicePane::kModelColumnWidth,
                   DevicePane::kMacColumnWidth, DevicePane::kIpColumnWidth});
  d.lvModList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Several cards may be chosen for one write; a click still chooses one.
  d.lvModList->setSelectionMode(QAbstractItemView::ExtendedSelection);

  d.pnInternalCode = IdentityPanel(d.Panel2, "pnInternalCode", 55, scale);
  d.edtInnerCode_Hex =
      IdentityEdit(d.pnInternalCode, "edtInnerCode_Hex", scale.rect(kIdentityEditX, 6, 327, 20),
                   colors::Blue(), colors::ButtonFace(parent->palette()), scale);
  d.edtInnerCode_Dec =
      IdentityEdit(d.pnInternalCode, "edtInnerCode_Dec", scale.rect(kIdentityEditX, 29, 327, 20),
                   colors::Blue(), colors::ButtonFace(parent->palette()), scale);
  d.edtInnerCode_Hex->setReadOnly(true);
  d.edtInnerCode_Dec->setReadOnly(true);

  d.pnSoftwearVersion = IdentityPanel(d.Panel2, "pnSoftwearVersion", 33, scale);
  d.edtVersion =
      IdentityEdit(d.pnSoftwearVersion, "edtVersion", scale.rect(kIdentityEditX, 6, 100, 20),
                   colors::Maroon(), colors::White(), scale);
  d.edtVersion->setReadOnly(true);

  d.pnMacAddr = IdentityPanel(d.Panel2, "pnMacAddr", 32, scale);
  d.edtMACAddr = IdentityEdit(d.pnMacAddr, "edtMACAddr", scale.rect(kIdentityEditX, 6, 300, 20),
                              colors::Blue(), colors::ButtonFace(parent->palette()), scale);

  side->addWidget(d.Panel3);
  side->addWidget(d.lvModList, 1);
  side->addWidget(d.pnInternalCode);
  side->addWidget(d.pnSoftwearVersion);
  side->addWidget(d.pnMacAddr);
  return d;
}

}  // namespace ledcard::ui
