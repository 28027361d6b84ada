// The floor of a start: a Qt program that only shows an empty main window.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(864, 649);
  window.show();
  return app.exec();
}
