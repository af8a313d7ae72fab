#pragma once
// Every message to the operator goes through here: a plain modal box with an OK button, or a
// question with two answers, titled with the caption of the window it stands over, in the
// language in force. Tests replace the handlers to see the texts without a modal loop.
#include <QString>
#include <functional>

class QWidget;

namespace ledcard::ui {

using MessageHandler = std::function<void(QWidget* parent, const QString& text)>;

// `title` empty: the caption of `parent`'s window (the program's name without a parent).
void ShowMessage(QWidget* parent, const QString& text, const QString& title = {});
// The title a box over `parent` takes.
QString MessageTitle(const QWidget* parent);
// Replaces the handler (nullptr restores the message box); returns the previous one.
MessageHandler SetMessageHandler(MessageHandler handler);

// A modal question with two buttons, `yes` the default unless `defaultAnswer` says No (a
// question whose Enter must not do what cannot be undone); true when the operator chose `yes`.
using QuestionHandler = std::function<bool(QWidget* parent, const QString& text)>;
enum class DefaultAnswer { Yes, No };
bool AskQuestion(QWidget* parent, const QString& text, const QString& yes, const QString& no,
                 DefaultAnswer defaultAnswer = DefaultAnswer::Yes);
QuestionHandler SetQuestionHandler(QuestionHandler handler);

}  // namespace ledcard::ui
