// The baselines of the start-up bench: a Qt Widgets program that shows one empty window of the
// given size and waits; with --menu, the window has a menu bar with one menu named in Chinese,
// so that the font system starts as it must for any window that shows text.
//
// Usage: minimal_window WIDTH HEIGHT [--menu]
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  QMainWindow window;
  if (arguments.contains(QStringLiteral("--menu"))) {
    window.menuBar()->addMenu(QStringLiteral("配置(&C)"));
  }
  window.resize(arguments.value(1, QStringLiteral("793")).toInt(),
                arguments.value(2, QStringLiteral("672")).toInt());
  window.show();
  return QApplication::exec();
}
