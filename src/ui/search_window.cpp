/*
 * Shows a modal countdown above a list of the devices handed in through AddRow; it does no
 * searching of its own. Each show event runs FormShow, which starts the timer, and each tick
 * refreshes the numbers and the bar and closes the window when the time is up. The stop button and
 * the timeout both call close, which for a visible dialog leads through QDialog's reject to done.
 * There the timer stops and closing is emitted once per showing.
 */
#include "ui/search_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

#include "ui/design_scale.h"
#include "ui/device_list_model.h"
#include "ui/device_list_view.h"
#include "ui/scale_factor.h"

namespace ledcard::ui {
namespace {

constexpr QSize kDesignedClientSize(440, 378);
constexpr int kProgressStep = 10;                                  // bar units per second
// The widths add up to 390 of the window's 440 designed pixels.
constexpr std::array<int, 4> kColumnWidths = {60, 100, 120, 110};  // designed pixels

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

void MakeBoldInColour(QLabel* label, const QColor& colour) {
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
}

}  // namespace

TForm3::TForm3(QWidget* parent, double factor)
    : QDialog(parent),
      lbSearch_(MakeLabel(this, "lbSearch", QString::fromUtf8("正在搜索网络中的设备"))),
      SpBar_(new QProgressBar(this)),
      lbRemain_(MakeLabel(this, "lbRemain", QString::fromUtf8("剩余搜索时间："))),
      lbSTime_(MakeLabel(this, "lbSTime", QString())),
      lbSecond_(MakeLabel(this, "lbSecond", QString::fromUtf8("秒"))),
      lvModList_(new QTableView(this)),
      lbSearchFor_(MakeLabel(this, "lbSearchFor", QString::fromUtf8("搜索到"))),
      lbSModm_(MakeLabel(this, "lbSModm", QString())),
      lbDevice_(MakeLabel(this, "lbDevice", QString::fromUtf8("个设备"))),
      btStop_(new QPushButton(QString::fromUtf8("停止"), this)),
      tSTime_(new QTimer(this)),
      model_(new DeviceListModel(this)) {
  setObjectName(QStringLiteral("Form3"));
  setModal(true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setWindowTitle(QString::fromUtf8("搜索. . ."));

  SpBar_->setObjectName(QStringLiteral("SpBar"));
  SpBar_->setTextVisible(false);
  SpBar_->setValue(0);
  MakeBoldInColour(lbSTime_, QColor(255, 0, 255));
  MakeBoldInColour(lbSModm_, QColor(0, 0, 255));

  lvModList_->setObjectName(QStringLiteral("lvModList"));
  SetUpDeviceList(lvModList_, model_, DesignScale(factor), kColumnWidths);
  setColumnCaptions({QString::fromUtf8("序号"), QString::fromUtf8("设备型号"),
                     QString::fromUtf8("MAC地址"), QString::fromUtf8("IP地址")});

  btStop_->setObjectName(QStringLiteral("btStop"));
  // Push buttons in a dialog otherwise react to Enter by default, which would end the search.
  btStop_->setAutoDefault(false);
  connect(btStop_, &QPushButton::clicked, this, &TForm3::btStopClick);

  tSTime_->setObjectName(QStringLiteral("tSTime"));
  tSTime_->setInterval(kTickMs);
  connect(tSTime_, &QTimer::timeout, this, &TForm3::tSTimeTimer);

  auto* searching = new QHBoxLayout;
  searching->addWidget(lbSearch_);
  searching->addWidget(SpBar_, 1);
  auto* remaining = new QHBoxLayout;
  remaining->addWidget(lbRemain_);
  remaining->addWidget(lbSTime_);
  remaining->addWidget(lbSecond_);
  remaining->addStretch(1);
  auto* found = new QHBoxLayout;
  found->addWidget(lbSearchFor_);
  found->addWidget(lbSModm_);
  found->addWidget(lbDevice_);
  found->addStretch(1);
  found->addWidget(btStop_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(searching);
  layout->addLayout(remaining);
  layout->addWidget(lvModList_, 1);
  layout->addLayout(found);
  // At a factor of 1.5 this is 660 by 567. The size excludes the window frame, and the user cannot
  // change it.
  setFixedSize(Scaled(kDesignedClientSize, factor));
}

void TForm3::setTexts(const SearchWindowTexts& texts) {
  setWindowTitle(texts.caption);
  lbSearch_->setText(texts.searching);
  lbRemain_->setText(texts.remaining);
  lbSecond_->setText(texts.second);
  lbSearchFor_->setText(texts.searchFor);
  lbDevice_->setText(texts.devices);
  btStop_->setText(texts.stop);
}

void TForm3::setColumnCaptions(const QStringList& captions) { model_->setHeaderCaptions(captions); }

void TForm3::AddRow(const protocol::DeviceRow& row) { model_->appendRow(row); }

// Returned by value, so rows added later do not appear in a result already taken.
std::vector<protocol::DeviceRow> TForm3::rows() const { return model_->rows(); }

void TForm3::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (const QScreen* screen = this->screen()) {
    // rect starts at 0, 0, so its centre is half the window's size; subtracting it turns the
    // screen's centre point into the window's top left corner.
    move(screen->availableGeometry().center() - rect().center());
  }
  FormShow();
}

void TForm3::FormShow() {
  // Cleared here so that a dialog shown again emits closing again.
  closingEmitted_ = false;
  countdown_ = searchSeconds_;
  // A search shorter than one second would give an empty range; the bar then stays at 0.
  SpBar_->setRange(0, std::max(0, (searchSeconds_ - 1) * kProgressStep));
  SpBar_->setValue(0);
  tSTime_->start();
}

void TForm3::tSTimeTimer() {
  // A countdown that starts below 1 never passes 1: such a search ends at the first tick,
  // like a one-second search, instead of leaving a window that never closes on its own.
  if (countdown_ <= 1) close();
  // The code after close still runs, so the labels end with 0 and the latest row count. With 5
  // seconds the bar range is 0 to 40: the first four ticks show 4, 3, 2 and 1 with bar values 10,
  // 20, 30 and 40; the fifth closes the window, and its 50 is clamped to 40.
  countdown_ = std::max(countdown_ - 1, 0);
  lbSTime_->setText(QString::number(countdown_));
  lbSModm_->setText(QString::number(model_->rowCount()));
  SpBar_->setValue(std::clamp((searchSeconds_ - countdown_) * kProgressStep, SpBar_->minimum(),
                              SpBar_->maximum()));
}

void TForm3::btStopClick() { close(); }

void TForm3::done(int result) {
  // Stopped first, so that no tick arrives while a slot of closing is running.
  tSTime_->stop();
  if (!closingEmitted_) {
    closingEmitted_ = true;
    // Emitted before QDialog::done, while the dialog has not yet been hidden by it. The object is
    // used again afterwards, so a directly connected slot must not delete it.
    Q_EMIT closing();
  }
  QDialog::done(result);
}

}  // namespace ledcard::ui
