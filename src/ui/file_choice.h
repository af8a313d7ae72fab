#pragma once
// Every file the operator names goes through here: the platform's own file dialog (Windows'
// common dialog, the desktop's portal or GTK dialog), or Qt's where the platform has none, in
// the language in force through Qt's translations. Its title is the command's caption without
// its access key. Tests replace the chooser to give the path.
#include <QString>
#include <functional>

class QWidget;

namespace ledcard::ui {

enum class FileChoice { Open, Save };

// The chosen path, or empty text when the operator cancelled. The chooser is given the title.
using FileChooser = std::function<QString(QWidget* parent, FileChoice choice,
                                          const QString& caption, const QString& filter)>;

// "Save parameters to file…(&P)" as a title: "Save parameters to file".
QString CaptionWithoutAccessKey(QString caption);

QString ChooseFile(QWidget* parent, FileChoice choice, const QString& caption,
                   const QString& filter);
// Replaces the chooser (nullptr restores the dialog); returns the previous one.
FileChooser SetFileChooser(FileChooser chooser);

}  // namespace ledcard::ui
