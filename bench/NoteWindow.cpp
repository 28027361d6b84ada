#include "NoteWindow.h"

#include <QDir>
#include <QFile>

TBenchNoteWindow::TBenchNoteWindow(const std::string& ADiagram) {
  // The recovery copy follows its own clock, not a key: with an hour's
  // interval only a pause of two seconds writes one, between measurements.
  qputenv("LUMORA_RECOVERY_INTERVAL_MS", "3600000");
  const std::string text =
      R"({ "selectIndex" : 0, "sheets" : [{ "caption" : "Sheet1", "diagram" : )" + ADiagram + " }] }";
  const QString path = QDir(FDir.path()).filePath(QStringLiteral("bench.lumo"));
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(text.data(), qint64(text.size()));
  file.close();
  TLMMainFormOptions options;
  options.Questions = &FQuestions;
  options.UseSettings = false;
  options.Files = {path};
  FForm = std::make_unique<TFLMMainForm>(options);
}
