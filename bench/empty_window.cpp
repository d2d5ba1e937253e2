// The reference for the game's cost at rest: an empty Qt window of the game
// window's size, started the same way under the same X server.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Empty reference window"));
  window.resize(1015, 707);
  window.show();
  return app.exec();
}
