#pragma once
// The wire as the field engineer reads it, in a window beside the main one: every datagram the
// conversation sends and receives, with its time, its direction, its peer, and its decoding and
// hex by frame as `ledcardctl -v` prints them; the newest at the bottom, the last 10,000 lines
// kept. It listens to the conversation only while it is shown.
#include <QDialog>
#include <QTime>
#include <functional>

#include "protocol/bytes.h"
#include "protocol/destination.h"

class QPlainTextEdit;
class QPushButton;

namespace ledcard::link {
class CardConversation;
}

namespace ledcard::ui {

class DesignScale;

struct NetworkLogTexts {
  QString caption;  // item_network_log
  QString copy;     // btn_copy
  QString clear;    // btn_clear
};

class NetworkLogWindow : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kMaxLines = 10000;

  NetworkLogWindow(link::CardConversation& conversation, const DesignScale& scale,
                   QWidget* parent = nullptr);

  void setTexts(const NetworkLogTexts& texts);
  // The clock of the lines' times; tests give a fixed one.
  void setClock(std::function<QTime()> clock) { clock_ = std::move(clock); }

  QStringList lines() const;

  void LogSent(const protocol::Destination& destination, const QByteArray& datagram);
  void LogArrived(const Ipv4& sender, quint16 senderPort, const QByteArray& datagram);

 public Q_SLOTS:
  // The selection, or the whole log when nothing is selected, to the clipboard.
  void btCopyClick();
  void btClearClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Append(const QString& direction, const QString& peer, const QByteArray& datagram);

  link::CardConversation& conversation_;
  QPlainTextEdit* memLog_;
  QPushButton* btCopy_;
  QPushButton* btClear_;
  std::function<QTime()> clock_;
  QMetaObject::Connection sent_;
  QMetaObject::Connection arrived_;
};

}  // namespace ledcard::ui
