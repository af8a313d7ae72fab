/*
 * Asks the operator for a path, through a replaceable function when one is set and otherwise
 * through a modal Qt dialog. The replacement is one value for the whole process, so it affects
 * every later call of ChooseFile.
 */
#include "ui/file_choice.h"

#include <QFileDialog>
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
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (choice == FileChoice::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Added when the typed name has no suffix: "panel" comes back as "panel.json".
    dialog.setDefaultSuffix(QStringLiteral("json"));
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
  }
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

}  // namespace

QString ChooseFile(QWidget* parent, FileChoice choice, const QString& caption,
                   const QString& filter) {
  if (const FileChooser& chooser = CurrentChooser()) return chooser(parent, choice, caption, filter);
  return AskWithDialog(parent, choice, caption, filter);
}

// The caller can hand the returned chooser back later to restore the earlier state.
FileChooser SetFileChooser(FileChooser chooser) {
  return std::exchange(CurrentChooser(), std::move(chooser));
}

}  // namespace ledcard::ui
