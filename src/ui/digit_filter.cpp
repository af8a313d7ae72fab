/*
 * Holds a line edit to digits through one shared pattern and a validator that the edit owns.
 */
#include "ui/digit_filter.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace ledcard::ui {

void InstallDigitFilter(QLineEdit* edit) {
  static const QRegularExpression digits(QStringLiteral("[0-9]*"));
  edit->setValidator(new QRegularExpressionValidator(digits, edit));
}

}  // namespace ledcard::ui
