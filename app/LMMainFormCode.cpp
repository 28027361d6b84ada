// ファイル › ソースコードから取り込み… and コードとして書き出し…: the window's
// side of the code import and export (code/LCCodeFiles does the work).
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <stdexcept>
#include <string>

#include "KRTBoxFlowScrollDiagram.h"
#include "LCCodeFiles.h"
#include "LCNoteText.h"
#include "LMImportWarnings.h"
#include "LMMainForm.h"
#include "LMNote.h"
#include "LMNotebook.h"
#include "LMQuestions.h"

namespace {

std::string WithoutExtension(const std::string& AFileName) {
  const QFileInfo info(QString::fromStdString(AFileName));
  return (info.dir().filePath(info.completeBaseName())).toStdString();
}

// A sheet's code is proposed under the sheet's name, beside the note's file.
std::string SheetFileBase(const TLNNote& ANote, const TLNSheet& ASheet) {
  QString name = QString::fromStdString(ASheet.Caption());
  name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
  if (ANote.FileName().empty()) return name.toStdString();
  return QFileInfo(QString::fromStdString(ANote.FileName())).dir().filePath(name).toStdString();
}

}  // namespace

void TFLMMainForm::CreateCodeItems() {
  FImportCode_mitem =
      AddGuardedAction(FFile_menu, QStringLiteral("ソースコードから取り込み(&I)…"), &TFLMMainForm::ImportCode);
  FExportCode_mitem =
      AddGuardedAction(FFile_menu, QStringLiteral("コードとして書き出し(&K)…"), &TFLMMainForm::ExportCode);
  FImportWarnings = new TFLMImportWarnings([this](const TLMWarningTarget& ATarget) { GoToWarning(ATarget); }, this);
  addDockWidget(Qt::BottomDockWidgetArea, FImportWarnings);
}

// Each source becomes a note file of its own and opens on a page; a source
// that fails is reported and the others still come in. The warnings of all
// of them make the list of the dock, which replaces the last import's.
void TFLMMainForm::ImportCode() {
  CommitCaption();
  const std::vector<std::string> sources = FQuestions->ChooseSourceFiles(FLastFolder);
  if (sources.empty()) return;
  FLastFolder = QFileInfo(QString::fromStdString(sources.front())).absolutePath().toStdString();
  FImportWarnings->Clear();
  for (const std::string& source : sources) Guard([&] { ImportSource(source); });
  FImportWarnings->ShowList();
  if (FImportWarnings->Count() > 0)
    StatusBar1->showMessage(
        QStringLiteral("解析できない部分が %1 か所あり、そのまま図形にしました。").arg(FImportWarnings->Count()));
}

// The source is read before the note's name is asked: a file that cannot
// be imported asks nothing in vain. Cancelling the name skips this source.
void TFLMMainForm::ImportSource(const std::string& ASource) {
  if (!LCLanguageOfFileName(ASource))
    throw std::runtime_error("\"" + ASource +
                             "\": 拡張子から言語がわかりません。.c .h .cpp .cc .cxx .hpp .hh .java .py .js .mjs "
                             "のファイルを選んで下さい。");
  std::vector<TLCBoxPlace> places;
  const TLCChart chart = LCImportFile(QString::fromStdString(ASource), std::nullopt, &places);
  const auto note = FQuestions->ChooseSaveFile(WithoutExtension(ASource) + ".lumo", LMNoteFilter);
  if (!note) return;
  // The page's note would overwrite the import, or the import its work.
  const int holder = IndexOfOpenFile(*note);
  if (holder >= 0)
    throw std::runtime_error("「" + FNotes->Notes(holder)->GetCaption() + "」のページで開いているファイルには保存できません: " +
                             *note + "\r\nそのページを閉じるか、別の名前を付けて下さい。");
  LCSaveChartAsNote(chart, QString::fromStdString(*note));
  OpenFile(*note);
  FImportWarnings->Add(ASource, CurrentNote()->Page(), chart.Warnings, places);
}

void TFLMMainForm::GoToWarning(const TLMWarningTarget& ATarget) {
  for (int i = 0; i < FNotes->NoteCount(); ++i) {
    TLNNote* note = FNotes->Notes(i);
    if (!ATarget.Page || note->Page() != ATarget.Page) continue;
    CommitCaption();
    FNotes->SetSelectIndex(i);
    note->ShowSelection({ATarget.Place.Sheet, TLNNodePath(ATarget.Place.Path)});
    if (TKRTBoxFlowScrollDiagram* view = CurrentDiagram()) view->ScrollSelectedIntoView();
    return;
  }
  StatusBar1->showMessage(QStringLiteral("この警告のノートは閉じられています。"));
}

// The sheet on show or the whole note as it is on screen (unsaved changes
// too), in the language the user picks: the sheet's own when it came from
// an import. The note itself stays as it is.
void TFLMMainForm::ExportCode() {
  CommitCaption();
  TLNNote* note = CurrentNote();
  TLNSheet* sheet = note ? note->CurrentSheet() : nullptr;
  if (!sheet) return;
  TLMCodeExportChoice proposed;
  if (const auto own = LCLanguageOfPadMode(CurrentDiagram()->Diagram()->PadModeText())) proposed.Language = *own;
  const auto choice = FQuestions->AskCodeExport(proposed, sheet->Caption());
  if (!choice) return;
  const std::string extension(LCLanguageExtension(choice->Language));
  const std::string base = choice->WholeNote && !note->FileName().empty() ? WithoutExtension(note->FileName())
                                                                          : SheetFileBase(*note, *sheet);
  const std::string filter = std::string(LCLanguageCaption(choice->Language)) + "|*." + extension;
  const auto out = FQuestions->ChooseSaveFile(base + "." + extension, filter);
  if (!out) return;
  const int index = note->TabBar()->SelectIndex();
  LCExportNoteTextToFile(note->DocumentText(), QString::fromStdString(note->Name()), QString::fromStdString(*out),
                         choice->WholeNote ? QString() : QString::number(index), choice->Language);
  StatusBar1->showMessage(QStringLiteral("書き出しました: %1").arg(QString::fromStdString(*out)));
}
