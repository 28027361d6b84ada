// The file commands: new, open, save, save as, save all, dropped, handed-over
// and recent files, and the question before the window closes.
#include <QAction>
#include <QFileInfo>
#include <QPointer>

#include "KRTBoxFlowScrollDiagram.h"
#include "LMMainForm.h"
#include "LMChangedOnDiskBar.h"
#include "LMFileText.h"
#include "LMFileWatch.h"
#include "LMInPlaceSave.h"
#include "LMNotebook.h"
#include "LMSettings.h"

namespace {

const char* const ChangedElsewhere = "ファイルが他のプログラムで変更されています…";

// One file, however its name is written: the canonical path when the file
// exists (so two names differing only in letter case are two files where the
// file system tells them apart, and one where it does not), else the
// cleaned absolute path.
QString FileIdentity(const std::string& AFileName) {
  const QFileInfo info(QString::fromStdString(AFileName));
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

std::string FolderOf(const std::string& AFileName) {
  return QFileInfo(QString::fromStdString(AFileName)).absolutePath().toStdString();
}

}  // namespace

int TFLMMainForm::IndexOfOpenFile(const std::string& AFileName) const {
  const QString wanted = FileIdentity(AFileName);
  for (int i = 0; i < FNotes->NoteCount(); ++i) {
    const std::string& name = FNotes->Notes(i)->FileName();
    if (!name.empty() && FileIdentity(name) == wanted) return i;
  }
  return -1;
}

void TFLMMainForm::NewFile() { ExecuteCommand("Lumora.NewFile"); }

// Where the note on show lies, else where the user last went.
void TFLMMainForm::OpenFileDialog() {
  const TLNNote* note = CurrentNote();
  const std::string folder = note && !note->FileName().empty() ? FolderOf(note->FileName()) : FLastFolder;
  if (const auto name = FQuestions->ChooseOpenFile(folder)) {
    FLastFolder = FolderOf(*name);
    OpenFile(*name);
  }
}

void TFLMMainForm::OpenFile(const std::string& AFileName) {
  const int b = IndexOfOpenFile(AFileName);
  if (b >= 0) {
    if (!FQuestions->AskYesCancel("編集中のドキュメントです",
                                  "編集中のドキュメントを開こうとしています。\r\nよろしいですか？"))
      return;
    FNotes->SetSelectIndex(b);
  } else {
    // An unnamed note receives the file only while it holds nothing unsaved.
    const int c = FNotes->IndexOfFile(std::string());
    if (c >= 0 && !FNotes->Notes(c)->Modified())
      FNotes->SetSelectIndex(c);
    else
      NewFile();
  }
  ExecuteCommand(FileNameCommand("Lumora.Open", AFileName));
}

void TFLMMainForm::Save() {
  TLNNote* note = CurrentNote();
  if (!note) return;
  if (note->FileName().empty()) {
    SaveAs();
    return;
  }
  if (note->FileChangedOnDisk() &&
      !FQuestions->AskYesCancel("上書きの確認", std::string(ChangedElsewhere) + "\r\n" + note->FileName() +
                                                    "\r\n上書きしてもよろしいですか？"))
    return;
  ExecuteCommand("Lumora.Save");
}

void TFLMMainForm::SaveAs() {
  TLNNote* note = CurrentNote();
  if (!note) return;
  if (const auto name = FQuestions->ChooseSaveFile(note->FileName(), LMNoteFilter)) {
    FLastFolder = FolderOf(*name);
    ExecuteCommand(FileNameCommand("Lumora.SaveAs", *name));
  }
}

void TFLMMainForm::SaveAll() {
  const int count = FNotes->NoteCount();
  if (count == 0) return;
  const int a = FNotes->IndexOfFile(std::string());
  if (a < 0) {
    const int shown = FNotes->SelectIndex();
    for (int i = 0; i < count; ++i) {
      FNotes->SetSelectIndex(i);
      Save();
    }
    FNotes->SetSelectIndex(shown);
  } else if (count == 1) {
    SaveAs();
  } else {
    FNotes->SetSelectIndex(a);
    FQuestions->ShowMessage("ファイル名を付けて保存して下さい。");
  }
}

void TFLMMainForm::AddRecentFile(const std::string& AFileName) {
  if (QAction* item = AddHistory(*FOpenHistory_mitem, AFileName, LMHistoryLimit))
    SetHistoryClick(*item, [this](QAction* entry) { ClickHistory(entry); });
}

void TFLMMainForm::FormDropFiles(const QStringList& AFileNames) {
  // Each file on its own: one that fails is reported and the others still open.
  for (const QString& name : AFileNames) Guard([&] { OpenFile(name.toStdString()); });
}

void TFLMMainForm::OpenHandedOverFiles(const QStringList& AFileNames) {
  if (AFileNames.isEmpty()) Guard([this] { NewFile(); });
  for (const QString& name : AFileNames)
    if (QFileInfo::exists(name)) Guard([&] { OpenFile(name.toStdString()); });
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
}

void TFLMMainForm::FileChangedElsewhere(TLNNote& ANote) {
  // Unsaved changes stay: the bar tells of the change at once, and the next
  // save asks before it overwrites the file.
  if (ANote.Modified()) {
    ShowChangedOnDiskBar(ANote);
    return;
  }
  for (int i = 0; i < FNotes->NoteCount(); ++i)
    if (FNotes->Notes(i) == &ANote) FNotes->SetSelectIndex(i);
  if (!FQuestions->AskYesCancel("再読み込みの確認", "ファイルが他のプログラムで変更されています。\r\n" +
                                                       ANote.FileName() + "\r\nファイルから読み込み直しますか？"))
    return;
  Guard([&] { ReloadNote(ANote); });
}

void TFLMMainForm::ShowChangedOnDiskBar(TLNNote& ANote) {
  QWidget* page = ANote.Page();
  if (!page) return;
  // The bar may outlive its note on the page: it finds the note again.
  TLMChangedOnDiskBar::On(*page, [this, page = QPointer<QWidget>(page)] {
    for (int i = 0; page && i < FNotes->NoteCount(); ++i)
      if (FNotes->Notes(i)->Page() == page) return ReloadNote(*FNotes->Notes(i));
  }).ShowFor(ANote.FileName());
}

void TFLMMainForm::ReloadNote(TLNNote& ANote) {
  ANote.LoadFromFile(ANote.FileName());
  UpdateDiagramTypeMenu();
  NoteMatchesItsFile(ANote);
}

void TFLMMainForm::NoteMatchesItsFile(TLNNote& ANote) {
  if (QWidget* page = ANote.Page())
    if (TLMChangedOnDiskBar* bar = TLMChangedOnDiskBar::Find(*page)) bar->hide();
}

void TFLMMainForm::MendUnfinishedSaves(const std::string& ARecoveryFolder) {
  // The window's recovery folder keeps the old bytes of its in-place saves too.
  LNSetInPlaceFolder(QString::fromStdString(ARecoveryFolder) + QStringLiteral("/inplace"));
  for (std::string& message : LNMendUnfinishedSaves()) FStartErrors.push_back(std::move(message));
}

bool TFLMMainForm::MayCloseNote(int AIndex, const char* ACaption, const char* AText) {
  TLNNote* note = FNotes->Notes(AIndex);
  if (!note->Modified()) return true;
  switch (FQuestions->AskSaveBeforeClose(ACaption, AText, note->Name())) {
    case TLMCloseAnswer::Discard:
      return true;
    case TLMCloseAnswer::Cancel:
      return false;
    case TLMCloseAnswer::Save:
      break;
  }
  // A failed or cancelled save keeps the note open, shown, with its changes.
  FNotes->SetSelectIndex(AIndex);
  Guard([this] { Save(); });
  return !note->Modified();
}

bool TFLMMainForm::FormCloseQuery() {
  for (int i = 0; i < FNotes->NoteCount(); ++i)
    if (!MayCloseNote(i, "終了の確認", "編集中のドキュメントがあります。\r\n終了してもよろしいですか？")) return false;
  return true;
}

// ---------------------------------------------------------------------------
// Command handlers

void TFLMMainForm::DoNewFile() {
  FTransitionDiagram_mitem->setChecked(true);
  FNotes->NewNote();
  if (TKRTBoxFlowScrollDiagram* D = CurrentDiagram()) D->SetDiagramType(bfdtTransitionDiagram);
}

void TFLMMainForm::DoOpen(const TKRTCommandParam& AParam) {
  const std::string name = AParam.Get("file_name").AsString();
  TLNNote* note = CurrentNote();
  if (!note) return;
  note->LoadFromFile(name);
  UpdateDiagramTypeMenu();
  NoteMatchesItsFile(*note);
  AddRecentFile(name);
}

void TFLMMainForm::DoSave() {
  TLNNote* note = CurrentNote();
  if (!note) return;
  note->SaveToFile();
  NoteMatchesItsFile(*note);
  AddRecentFile(note->FileName());
}

void TFLMMainForm::DoSaveAs(const TKRTCommandParam& AParam) {
  const std::string name = AParam.Get("file_name").AsString();
  TLNNote* note = CurrentNote();
  if (!note) return;
  // Two pages on one file would overwrite each other's work.
  const int holder = IndexOfOpenFile(name);
  if (holder >= 0 && FNotes->Notes(holder) != note)
    throw ELNFileError("「" + FNotes->Notes(holder)->GetCaption() + "」のページで開いているファイルには保存できません: " +
                       name + "\r\nそのページを閉じるか、別の名前を付けて下さい。");
  note->SetFileName(name);
  note->SaveToFile();
  NoteMatchesItsFile(*note);
  AddRecentFile(name);
}
