#pragma once
// Every file the operator names goes through here: a file dialog of Qt's own (the same on
// every platform, and one a test can drive). Tests replace the chooser to give the path.
#include <QString>
#include <functional>

class QWidget;

namespace ledcard::ui {

enum class FileChoice { Open, Save };

// The chosen path, or empty text when the operator cancelled.
using FileChooser = std::function<QString(QWidget* parent, FileChoice choice,
                                          const QString& caption, const QString& filter)>;

QString ChooseFile(QWidget* parent, FileChoice choice, const QString& caption,
                   const QString& filter);
// Replaces the chooser (nullptr restores the dialog); returns the previous one.
FileChooser SetFileChooser(FileChooser chooser);

}  // namespace ledcard::ui
