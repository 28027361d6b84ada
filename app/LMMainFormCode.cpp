// ファイル › ソースコードから取り込み… and コードとして書き出し…: the window's
// side of the code import and export (code/LCCodeFiles does the work).
#include <QDir>
#include <QFileInfo>
#include <string>

#include "LCCodeFiles.h"
#include "LMMainForm.h"
#include "LMNote.h"
#include "LMQuestions.h"

namespace {

std::string WithoutExtension(const std::string& AFileName) {
  const QFileInfo info(QString::fromStdString(AFileName));
  return (info.dir().filePath(info.completeBaseName())).toStdString();
}

}  // namespace

// The source becomes a note file of its own, saved where the user says, and
// opens as a page; regions kept as they were are listed with their lines.
void TFLMMainForm::ImportCode() {
  CommitCaption();
  const auto source = FQuestions->ChooseSourceFile(FLastFolder);
  if (!source) return;
  FLastFolder = QFileInfo(QString::fromStdString(*source)).absolutePath().toStdString();
  const auto note = FQuestions->ChooseSaveFile(WithoutExtension(*source) + ".lumo", LMNoteFilter);
  if (!note) return;
  const std::vector<TLCWarning> warnings =
      LCImportFileToNote(QString::fromStdString(*source), QString::fromStdString(*note), std::nullopt);
  OpenFile(*note);
  if (warnings.empty()) return;
  std::string text = "解析できない部分をそのまま残しました:";
  for (const TLCWarning& w : warnings) text += "\r\n" + std::to_string(w.Line) + " 行目";
  FQuestions->ShowMessage(text);
}

// The note as it is on screen (unsaved changes too), in the language of the
// name the user gives.
void TFLMMainForm::ExportCode() {
  CommitCaption();
  TLNNote* note = CurrentNote();
  if (!note) return;
  const std::string preset = note->FileName().empty() ? std::string() : WithoutExtension(note->FileName());
  const auto out = FQuestions->ChooseSaveFile(preset, LCSourceFilter);
  if (!out) return;
  LCExportNoteTextToFile(note->DocumentText(), QString::fromStdString(note->FileName()),
                         QString::fromStdString(*out), QString(), std::nullopt);
}
