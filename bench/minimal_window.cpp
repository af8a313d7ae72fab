// The baseline of the start-up bench: a Qt Widgets program that shows one empty window of the
// given size and waits.
//
// Usage: minimal_window WIDTH HEIGHT
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QWidget window;
  window.resize(arguments.value(1, QStringLiteral("793")).toInt(),
                arguments.value(2, QStringLiteral("672")).toInt());
  window.show();
  return QApplication::exec();
}
