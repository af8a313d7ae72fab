/*
 * Splits comma text in one pass from left to right with `at` as the cursor: each turn takes a
 * quoted or a plain item, then skips blanks and at most one comma.
 */
#include "ui/comma_text.h"

#include <QComboBox>

namespace ledcard::ui {

namespace {

bool IsBlank(QChar c) { return c.unicode() >= 1 && c.unicode() <= u' '; }

// A quoted item starting at the opening quote; leaves `at` after the closing quote.
QString TakeQuoted(const QString& text, qsizetype& at) {
  QString item;
  ++at;
  while (at < text.size()) {
    if (text[at] == u'"') {
      if (at + 1 < text.size() && text[at + 1] == u'"') {
        item += u'"';
        at += 2;
        continue;
      }
      ++at;
      break;
    }
    item += text[at++];
  }
  // An unclosed quote is no error: the item runs to the end of the text.
  return item;
}

}  // namespace

QStringList SplitCommaText(const QString& text) {
  QStringList items;
  const qsizetype length = text.size();
  qsizetype at = 0;
  while (at < length && IsBlank(text[at])) ++at;
  while (at < length) {
    if (text[at] == u'"') {
      items << TakeQuoted(text, at);
    } else {
      const qsizetype start = at;
      while (at < length && !IsBlank(text[at]) && text[at] != u',') ++at;
      items << text.mid(start, at - start);
    }
    while (at < length && IsBlank(text[at])) ++at;
    if (at < length && text[at] == u',') {
      // The outer loop stops at the end of the text, so the empty item after a final comma is
      // added here: "a," gives "a" and "".
      if (at + 1 == length) items << QString();
      do {
        ++at;
      } while (at < length && IsBlank(text[at]));
    }
  }
  return items;
}

void FillComboFromCommaText(QComboBox* box, const QString& text) {
  box->clear();
  box->addItems(SplitCommaText(text));
  // Adding items to an empty box makes Qt choose the first one.
  box->setCurrentIndex(-1);
}

QString NumbersCommaText(int first, int last) {
  QStringList numbers;
  for (int n = first; n <= last; ++n) numbers << QString::number(n);
  return numbers.join(u',');
}

}  // namespace ledcard::ui
