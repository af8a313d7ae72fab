#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace ledcard::ui {
namespace {
MessageHandler& CurrentHandler() {
  static MessageHandler handler;
  return handler;
}
}  // namespace

void ShowMessage(QWidget* parent, const QString& text) {
  if (const MessageHandler& handler = CurrentHandler()) {
    handler(parent, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                  QMessageBox::Ok, parent);
  box.exec();
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

}  // namespace ledcard::ui
