#include "ui/network_log_window.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include "common/qt_bytes.h"
#include "link/card_conversation.h"
#include "link/wire_log.h"
#include "ui/design_scale.h"

namespace ledcard::ui {

// The conversation is kept by reference, so it must live for as long as this window can still be
// shown. The caption and the button texts stay unset until setTexts is called.
NetworkLogWindow::NetworkLogWindow(link::CardConversation& conversation, const DesignScale& scale,
                                   QWidget* parent)
    : QDialog(parent),
      conversation_(conversation),
      memLog_(new QPlainTextEdit(this)),
      btCopy_(new QPushButton(this)),
      btClear_(new QPushButton(this)),
      clock_([] { return QTime::currentTime(); }) {
  setObjectName(QStringLiteral("NetworkLog"));
  setModal(false);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  resize(scale.size(760, 480));

  memLog_->setObjectName(QStringLiteral("memLog"));
  memLog_->setReadOnly(true);
  memLog_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The limit counts text blocks, not datagrams: when one entry spans several lines, its first
  // lines can be dropped while the rest remains. A block limit also turns off the editor's undo
  // history.
  memLog_->setMaximumBlockCount(kMaxLines);
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPixelSize(scale.px(12));
  memLog_->setFont(fixed);
  btCopy_->setObjectName(QStringLiteral("btCopy"));
  btClear_->setObjectName(QStringLiteral("btClear"));
  connect(btCopy_, &QPushButton::clicked, this, &NetworkLogWindow::btCopyClick);
  connect(btClear_, &QPushButton::clicked, this, &NetworkLogWindow::btClearClick);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btCopy_);
  buttons->addWidget(btClear_);
  auto* column = new QVBoxLayout(this);
  column->addWidget(memLog_, 1);
  column->addLayout(buttons);
}

void NetworkLogWindow::setTexts(const NetworkLogTexts& texts) {
  setWindowTitle(texts.caption);
  btCopy_->setText(texts.copy);
  btClear_->setText(texts.clear);
}

QStringList NetworkLogWindow::lines() const {
  QStringList all;
  for (QTextBlock block = memLog_->document()->firstBlock(); block.isValid();
       block = block.next()) {
    all.append(block.text());
  }
  // An empty document still has one empty block.
  if (all.size() == 1 && all.front().isEmpty()) all.clear();
  return all;
}

void NetworkLogWindow::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only a window that is shown costs the conversation a copy of every datagram.
  if (!sent_) {
    // The saved handle tells whether the signal is already connected. Without the check, a second
    // show event with no hide in between would connect again and log each datagram twice.
    sent_ = connect(&conversation_, &link::CardConversation::datagramSent, this,
                    &NetworkLogWindow::LogSent);
  }
  if (!arrived_) {
    arrived_ = connect(&conversation_, &link::CardConversation::datagramArrived, this,
                       &NetworkLogWindow::LogArrived);
  }
}

void NetworkLogWindow::hideEvent(QHideEvent* event) {
  disconnect(sent_);
  disconnect(arrived_);
  // Emptied handles make the next showEvent connect again.
  sent_ = {};
  arrived_ = {};
  QDialog::hideEvent(event);
}

void NetworkLogWindow::LogSent(const protocol::Destination& destination,
                               const QByteArray& datagram) {
  QString peer = FromUtf8(destination.host) + QLatin1Char(':') + QString::number(destination.port);
  if (destination.broadcast) peer += QStringLiteral(" (broadcast)");
  Append(QStringLiteral("->"), peer, datagram);
}

void NetworkLogWindow::LogArrived(const Ipv4& sender, quint16 senderPort,
                                  const QByteArray& datagram) {
  Append(QStringLiteral("<-"),
         FromUtf8(DottedText(sender)) + QLatin1Char(':') + QString::number(senderPort), datagram);
}

// An entry reads time, arrow, peer and decoded text, with single spaces between them. clock_ is
// called here, so the time is that of logging, and it must hold a callable function.
void NetworkLogWindow::Append(const QString& direction, const QString& peer,
                              const QByteArray& datagram) {
  memLog_->appendPlainText(clock_().toString(QStringLiteral("HH:mm:ss.zzz")) + QLatin1Char(' ') +
                           direction + QLatin1Char(' ') + peer + QLatin1Char(' ') +
                           link::WireLogText(datagram));
}

void NetworkLogWindow::btCopyClick() {
  const QString selected = memLog_->textCursor().selectedText();
  // A selection holds its line breaks as paragraph separators.
  QGuiApplication::clipboard()->setText(
      selected.isEmpty() ? memLog_->toPlainText()
                         : QString(selected).replace(QChar::ParagraphSeparator, QLatin1Char('\n')));
}

void NetworkLogWindow::btClearClick() { memLog_->clear(); }

}  // namespace ledcard::ui
