#include "ui/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace ledcard::ui {
namespace {
MessageHandler& CurrentHandler() {
  static MessageHandler handler;
  return handler;
}
QuestionHandler& CurrentQuestionHandler() {
  static QuestionHandler handler;
  return handler;
}
}  // namespace

QString MessageTitle(const QWidget* parent) {
  if (parent != nullptr && !parent->window()->windowTitle().isEmpty()) {
    return parent->window()->windowTitle();
  }
  return QApplication::applicationDisplayName();
}

void ShowMessage(QWidget* parent, const QString& text, const QString& title) {
  if (const MessageHandler& handler = CurrentHandler()) {
    handler(parent, text);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, title.isEmpty() ? MessageTitle(parent) : title, text,
                  QMessageBox::Ok, parent);
  box.exec();
}

MessageHandler SetMessageHandler(MessageHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

bool AskQuestion(QWidget* parent, const QString& text, const QString& yes, const QString& no,
                 DefaultAnswer defaultAnswer) {
  if (const QuestionHandler& handler = CurrentQuestionHandler()) return handler(parent, text);
  QMessageBox box(QMessageBox::Question, MessageTitle(parent), text, QMessageBox::NoButton, parent);
  QPushButton* accept = box.addButton(yes, QMessageBox::AcceptRole);
  QPushButton* reject = box.addButton(no, QMessageBox::RejectRole);
  box.setDefaultButton(defaultAnswer == DefaultAnswer::Yes ? accept : reject);
  box.exec();
  return box.clickedButton() == accept;
}

QuestionHandler SetQuestionHandler(QuestionHandler handler) {
  return std::exchange(CurrentQuestionHandler(), std::move(handler));
}

}  // namespace ledcard::ui
