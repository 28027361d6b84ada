#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumora"));
  QLabel window(QStringLiteral("Lumora"));
  window.resize(800, 600);
  window.show();
  return app.exec();
}
