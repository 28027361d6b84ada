// The editor: the application object, the main window with the note files of
// the command line (none gives one empty note), the two export dialogs, and
// the message loop.
#include <QIcon>
#include <QStringList>
#include <QTextStream>

#include "LMCloseOnSignal.h"
#include "LMCommandLine.h"
#include "LMErrorGuard.h"
#include "LMExportImageForm.h"
#include "LMExportPDFForm.h"
#include "LMMainForm.h"
#include "LMRecovery.h"
#include "LMSingleInstance.h"
#include "LMTranslations.h"

int main(int argc, char** argv) {
  // Scripts run without a display: the headless options need no window system.
  if (LMIsHeadlessRun(argc, argv)) LMPrepareHeadlessRun();
  TLMApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumora"));
  QApplication::setApplicationVersion(QStringLiteral(LUMORA_VERSION));
  const auto translations = LMInstallQtTranslations();
  // From the bytes as given: Qt's own list would turn a name that is no UTF-8
  // into the name of another file.
  QStringList refused;
  const QStringList arguments = LMDecodeArguments(argc, argv, refused);
  {
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (const auto code = LMRunCommandLine(arguments, out, err, refused)) return *code;
    for (const QString& message : refused) err << "lumora: " << message << '\n';
  }

  // Files go to this user's editor on this display when one runs.
  const TLMEditorStart start = LMEditorStart(arguments.mid(1));
  const QString socket = LMEditorSocketName();
  if (!start.NewWindow && LMHandFilesToEditor(socket, start.Files)) return 0;

  // The installed menu entry and icon belong to this program.
  QGuiApplication::setDesktopFileName(QStringLiteral("lumora"));
  QApplication::setWindowIcon(
      QIcon::fromTheme(QStringLiteral("lumora"), QIcon(QStringLiteral(":/icons/lumora.svg"))));
  TLMMainFormOptions options;
  options.Files = start.Files;
  for (const QString& message : refused) options.StartErrors.push_back(message.toStdString());
  options.RecoveryFolder = TLNRecoveryStore::DefaultRoot().toStdString();
  TFLMMainForm form(options);
  // Before anyone can find this editor by its socket: a request to close
  // that comes at once is answered as a close.
  CloseOnTerminationSignals(&form);
  TLMEditorServer server([&form](const QStringList& AFiles) { form.OpenHandedOverFiles(AFiles); });
  server.Listen(socket);
  TFLMExportPDFForm exportPDFForm(&form);  // created as the program always did; it has no behaviour
  TFLMExportImageForm exportImageForm(&form);
  form.SetExportImageForm(&exportImageForm);
  form.show();
  form.OfferRecovery();
  return app.exec();
}
