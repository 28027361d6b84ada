// The editor: the application object, the main window with the note files of
// the command line (none gives one empty note), and the message loop.
#include <QStringList>

#include "LMErrorGuard.h"
#include "LMMainForm.h"

int main(int argc, char** argv) {
  TLMApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumora"));

  TLMMainFormOptions options;
  options.Files = QApplication::arguments().mid(1);
  TFLMMainForm form(options);
  form.show();
  return app.exec();
}
