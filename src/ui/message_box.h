#pragma once
// Every message to the operator goes through here: a plain modal box with an OK button.
// Tests replace the handler to see the texts without a modal loop.
#include <QString>
#include <functional>

class QWidget;

namespace ledcard::ui {

using MessageHandler = std::function<void(QWidget* parent, const QString& text)>;

void ShowMessage(QWidget* parent, const QString& text);
// Replaces the handler (nullptr restores the message box); returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

}  // namespace ledcard::ui
