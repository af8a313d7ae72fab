// The dialogs the window opens speak its language: message boxes are titled with the window's
// caption and their buttons are Qt's words translated; the file dialogs' titles are the
// commands' captions without their access keys.
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ui/file_choice.h"
#include "ui/qt_translations.h"
#include "ui_test_support.h"

namespace ledcard::ui::testing {
namespace {

TEST(CaptionWithoutAccessKey, DropsTheKeyAndTheEllipsisOfACommand) {
  const struct {
    const char* caption;
    const char* title;
  } cases[] = {
      {"保存参数到文件…(&P)", "保存参数到文件"},
      {"Save parameters to file…(&P)", "Save parameters to file"},
      {"关于...(&A)", "关于"},
      {"搜索设备（&S）", "搜索设备"},
      {"&Open", "Open"},
      {"Fish && Chips", "Fish & Chips"},
      {"Network log", "Network log"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CaptionWithoutAccessKey(Utf8(c.caption)), Utf8(c.title)) << c.caption;
  }
}

TEST(FileDialogs, AreTitledWithTheCommandsCaptionWithoutItsAccessKey) {
  FormHarness harness;
  TForm1& form = harness.Start();
  QString title;
  const FileChooser previous =
      SetFileChooser([&](QWidget*, FileChoice, const QString& caption, const QString&) {
        title = caption;
        return QString();
      });
  form.ApplyLanguage(i18n::SimplifiedChinese);
  form.menus().menu_sub_load_parameters->trigger();
  EXPECT_EQ(title, Utf8("从文件载入参数"));
  form.ApplyLanguage(i18n::English);
  form.menus().menu_sub_load_parameters->trigger();
  EXPECT_EQ(title, QStringLiteral("Load parameters from file"));
  SetFileChooser(previous);
}

// The box that opens next, as the operator sees it; it is closed at once.
struct SeenBox {
  QString title;
  QString okButton;
};
SeenBox ShowAndRead(QWidget* parent) {
  SeenBox seen;
  QTimer::singleShot(0, [&seen] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr) return;
    seen.title = box->windowTitle();
    if (QAbstractButton* ok = box->button(QMessageBox::Ok)) seen.okButton = ok->text();
    box->accept();
  });
  ShowMessage(parent, QStringLiteral("a message"));
  return seen;
}

TEST(MessageBoxes, AreTitledWithTheWindowsCaptionAndTheirButtonsSpeakItsLanguage) {
  FormHarness harness;
  TForm1& form = harness.Start();
  const struct {
    int language;
    const char* title;
    const char* ok;  // Qt's own word, from its translations
  } cases[] = {
      {i18n::SimplifiedChinese, "显示屏控制卡参数配置 V3.70", "确定"},
      {i18n::TraditionalChinese, "顯示屏控制卡參數設定 V3.70", "確定"},
      {i18n::English, "Display control card parameter configuration V3.70", "OK"},
  };
  for (const auto& c : cases) {
    form.ApplyLanguage(c.language);
    ASSERT_EQ(form.windowTitle(), Utf8(c.title));
    const SeenBox seen = ShowAndRead(form.panel().edtPLen);
    EXPECT_EQ(seen.title, Utf8(c.title)) << c.language;
    if (c.language != i18n::English && !UseQtTranslations(c.language)) {
      std::printf("Qt's translations are not installed (qt6-translations-l10n): %s\n",
                  qPrintable(QtTranslationFolders().join(QStringLiteral(", "))));
      continue;
    }
    EXPECT_EQ(seen.okButton, Utf8(c.ok)) << c.language;
  }
}

TEST(QtTranslations, QtsOwnFileDialogSpeaksTheLanguageInForceAndEnglishRemovesIt) {
  if (!UseQtTranslations(i18n::SimplifiedChinese)) {
    GTEST_SKIP() << "Qt's translations are not installed (qt6-translations-l10n) in "
                 << QtTranslationFolders().join(QStringLiteral(", ")).toStdString();
  }
  const auto lookIn = [] {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto* label = dialog.findChild<QLabel*>(QStringLiteral("lookInLabel"));
    return label != nullptr ? label->text() : QString();
  };
  const QString chinese = lookIn();
  UseQtTranslations(i18n::English);
  const QString english = lookIn();
  EXPECT_EQ(english, QStringLiteral("Look in:"));
  EXPECT_NE(chinese, english);
  EXPECT_TRUE(chinese.contains(Utf8("查找"))) << chinese.toStdString();
}

}  // namespace
}  // namespace ledcard::ui::testing
