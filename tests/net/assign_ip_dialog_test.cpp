// The search-by-address dialog.
#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <array>
#include <ostream>

#include "ui/assign_ip_dialog.h"
#include "ui/scale_factor.h"

namespace ledcard::ui {
namespace {

// Works the dialog through its widgets as a user would: Field finds an edit by its object name,
// edtIP1 to edtIP4, Type fills all four, and a click on Button1 accepts. The tests then read the
// dialog's result and targetIp(). Each test builds its own dialog, and the last one shows the same
// dialog repeatedly to see what carries over.
QLineEdit* Field(TformAssignIP& dialog, int number) {
  return dialog.findChild<QLineEdit*>(QStringLiteral("edtIP%1").arg(number));
}

void Type(TformAssignIP& dialog, const std::array<const char*, 4>& parts) {
  for (int i = 0; i < 4; ++i) {
    QLineEdit* field = Field(dialog, i + 1);
    // With the old text selected, the first key replaces it; otherwise the input would be added to
    // the default.
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(parts[static_cast<std::size_t>(i)]));
    // An empty part sends no key, so the selected text would stay without this.
    if (*parts[static_cast<std::size_t>(i)] == '\0') field->clear();
  }
}

struct TargetCase {
  std::array<const char*, 4> typed;
  const char* target;
};
void PrintTo(const TargetCase& c, std::ostream* out) { *out << '"' << c.target << '"'; }

class AssignIpTarget : public ::testing::TestWithParam<TargetCase> {};

TEST_P(AssignIpTarget, OkJoinsTheTrimmedFieldsUnchecked) {
  TformAssignIP dialog;
  dialog.show();
  Type(dialog, GetParam().typed);
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.targetIp(), QString::fromLatin1(GetParam().target));
}

INSTANTIATE_TEST_SUITE_P(Typed, AssignIpTarget,
                         ::testing::Values(TargetCase{{" 10", "0", "0", "7 "}, "10.0.0.7"},
                                           TargetCase{{"", "a", "300", " "}, ".a.300."},
                                           TargetCase{{"cardhost", "", "", ""}, "cardhost..."}));

TEST(AssignIpDialog, DesignedTextsAndDefaults) {
  TformAssignIP dialog;
  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("指定IP地址搜索设备"));
  EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
            QString::fromUtf8("输入指定的IP地址："));
  EXPECT_EQ(dialog.findChild<QPushButton*>(QStringLiteral("Button1"))->text(),
            QStringLiteral("OK"));
  EXPECT_EQ(dialog.size(), Scaled(QSize(371, 168), ScaleFactor()));
  dialog.show();
  // Nothing has been typed, so this accepts the default address.
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  EXPECT_EQ(dialog.targetIp(), QStringLiteral("192.168.1.100"));
}

TEST(AssignIpDialog, CloseBoxLeavesNoTargetAndTheFieldsKeepTheLastInput) {
  TformAssignIP dialog;
  dialog.show();
  Type(dialog, {"10", "1", "2", "3"});
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("Button1")), Qt::LeftButton);
  ASSERT_EQ(dialog.targetIp(), QStringLiteral("10.1.2.3"));

  dialog.show();
  for (int i = 1; i <= 4; ++i) {
    // Field 1 holds 10 and fields 2 to 4 hold 1 to 3, hence i - 1.
    EXPECT_EQ(Field(dialog, i)->text(), QString::number(i == 1 ? 10 : i - 1));
  }
  // Closing must also drop the target accepted the first time, though the fields keep its parts.
  dialog.close();
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(dialog.targetIp(), QString());

  dialog.show();
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.targetIp(), QString());
}

}  // namespace
}  // namespace ledcard::ui
