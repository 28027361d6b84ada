// Until the main window arrives, the editor opens one diagram view holding a
// new note's first box, with the note's font, paddings and drag and drop.
#include <QApplication>

#include "KRTBoxFlowScrollDiagram.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumora"));

  TKRTBoxFlowScrollDiagram view;
  view.setWindowTitle(QStringLiteral("Lumora"));
  TKRTFont font;
  font.Name = "ＭＳ ゴシック";
  font.Size = 9;
  font.CharSet = SHIFTJIS_CHARSET;
  view.SetFont(font);
  view.SetPaddingLeft(20);
  view.SetPaddingTop(20);
  view.SetPaddingRight(20);
  view.SetPaddingBottom(20);
  view.SetShapeFocused(true);
  view.SetIsShapeDragDrop(true);
  view.AddRoot();
  view.resize(800, 600);
  view.show();
  return app.exec();
}
