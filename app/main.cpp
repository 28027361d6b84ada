// The editor: the application object, the main window with the note files of
// the command line (none gives one empty note), the two export dialogs, and
// the message loop.
#include <QStringList>
#include <QTextStream>

#include "LMCloseOnSignal.h"
#include "LMCommandLine.h"
#include "LMErrorGuard.h"
#include "LMExportImageForm.h"
#include "LMExportPDFForm.h"
#include "LMMainForm.h"

int main(int argc, char** argv) {
  // Scripts run without a display: the headless options need no window system.
  if (LMIsHeadlessRun(argc, argv)) LMPrepareHeadlessRun();
  TLMApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumora"));
  QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
  {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const auto code = LMRunCommandLine(QApplication::arguments(), out, err)) return *code;
  }

  TLMMainFormOptions options;
  options.Files = QApplication::arguments().mid(1);
  TFLMMainForm form(options);
  TFLMExportPDFForm exportPDFForm(&form);  // created as the program always did; it has no behaviour
  TFLMExportImageForm exportImageForm(&form);
  form.SetExportImageForm(&exportImageForm);
  CloseOnTerminationSignals(&form);
  form.show();
  return app.exec();
}
