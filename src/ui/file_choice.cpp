#include "ui/file_choice.h"

#include <QFileDialog>
#include <QRegularExpression>
#include <utility>

namespace ledcard::ui {

namespace {

// Made on first use and empty at the start, so the dialog is the default.
FileChooser& CurrentChooser() {
  static FileChooser chooser;
  return chooser;
}

QString AskWithDialog(QWidget* parent, FileChoice choice, const QString& caption,
                      const QString& filter) {
  QFileDialog dialog(parent, caption, QString(), filter);
  if (choice == FileChoice::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("json"));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

QString CaptionWithoutAccessKey(QString caption) {
  // "…(&P)", the Chinese menus' form, and "(&P)" of the English ones: gone whole.
  static const QRegularExpression keyInBrackets(QStringLiteral("\\s*[(（]&[^&][)）]"));
  caption.remove(keyInBrackets);
  // "&Save": the mark goes, a doubled "&&" stays one "&".
  QString plain;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == u'&' && i + 1 < caption.size()) ++i;
    plain += caption[i];
  }
  // A command that opens a dialog ends in an ellipsis; the dialog's title does not.
  for (const QString& dots : {QStringLiteral("…"), QStringLiteral("...")}) {
    if (plain.endsWith(dots)) plain.chop(dots.size());
  }
  return plain.trimmed();
}

QString ChooseFile(QWidget* parent, FileChoice choice, const QString& caption,
                   const QString& filter) {
  const QString title = CaptionWithoutAccessKey(caption);
  if (const FileChooser& chooser = CurrentChooser()) return chooser(parent, choice, title, filter);
  return AskWithDialog(parent, choice, title, filter);
}

// The caller can hand the returned chooser back later to restore the earlier state.
FileChooser SetFileChooser(FileChooser chooser) {
  return std::exchange(CurrentChooser(), std::move(chooser));
}

}  // namespace ledcard::ui
