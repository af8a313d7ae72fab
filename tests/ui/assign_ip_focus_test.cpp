// The search-by-address dialog is ready for typing: the first field has the focus with its
// text selected, and Tab goes through the four fields left to right, then to the button.
#include <gtest/gtest.h>
#include <QLineEdit>
#include <QPushButton>

#include "ui/assign_ip_dialog.h"

namespace ledcard::ui {
namespace {

// The widget Tab moves to: the next in the focus chain that takes focus by Tab.
QWidget* NextByTab(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  while (next != widget && (next->focusPolicy() & Qt::TabFocus) == 0)
    next = next->nextInFocusChain();
  return next;
}

TEST(AssignIpFocus, TheFirstFieldTakesTheTypingAndTabGoesLeftToRight) {
  TformAssignIP dialog;
  dialog.show();
  std::vector<QWidget*> order;
  for (int i = 1; i <= 4; ++i) {
    order.push_back(dialog.findChild<QLineEdit*>(QStringLiteral("edtIP%1").arg(i)));
  }
  order.push_back(dialog.findChild<QPushButton*>(QStringLiteral("Button1")));
  for (QWidget* widget : order) ASSERT_NE(widget, nullptr);

  EXPECT_EQ(dialog.focusWidget(), order[0]);
  EXPECT_EQ(static_cast<QLineEdit*>(order[0])->selectedText(), QStringLiteral("192"));
  for (std::size_t i = 0; i + 1 < order.size(); ++i) {
    EXPECT_EQ(NextByTab(order[i]), order[i + 1]) << "after " << i;
  }
}

}  // namespace
}  // namespace ledcard::ui
