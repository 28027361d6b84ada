/*
 * Keeps the list of notes in step with the pages of a tab widget, so that one index serves both.
 * AddNote and CloseNote change the two together, and the Current methods go from the active page
 * to its note and on to the diagram or sheet. The control is held by a guarded pointer, and the
 * lookups answer -1 or nullptr once it is gone.
 */
#include "LMNotebook.h"

#include <QString>
#include <set>

TLNNotebook::TLNNotebook(QTabWidget* ANotebookControl) : FNotebookControl(ANotebookControl) {
  Clear();
}

// The pages stay: the notebook control frees them with the main window.
TLNNotebook::~TLNNotebook() = default;

void TLNNotebook::Clear() {
  if (FNotebookControl) {
    // Page 0 is taken each time because the rest move down. removeTab only detaches a page, so it
    // is deleted separately.
    for (int n = FNotebookControl->count(); n > 0; --n) {
      QWidget* page = FNotebookControl->widget(0);
      FNotebookControl->removeTab(0);
      delete page;
    }
  }
  FNotes.clear();
}

int TLNNotebook::SelectIndex() const {
  return FNotebookControl ? FNotebookControl->currentIndex() : -1;
}

void TLNNotebook::SetSelectIndex(int AValue) {
  if (FNotebookControl && AValue != SelectIndex()) FNotebookControl->setCurrentIndex(AValue);
}

TLNNote* TLNNotebook::CurrentNote() const {
  // The page can be there before its note: the first tab added becomes current while FNotes is
  // still empty.
  const int index = SelectIndex();
  return index >= 0 && index < NoteCount() ? FNotes[index].get() : nullptr;
}

TKRTBoxFlowScrollDiagram* TLNNotebook::CurrentDiagram() const {
  const TLNNote* note = CurrentNote();
  return note ? note->Diagram() : nullptr;
}

TLNSheet* TLNNotebook::CurrentSheet() const {
  const TLNNote* note = CurrentNote();
  return note ? note->CurrentSheet() : nullptr;
}

TLNNote* TLNNotebook::AddNote(const std::string& AFileName) {
  auto* page = new QWidget;
  FNotebookControl->addTab(page, QString());
  auto note = std::make_unique<TLNNote>(page);
  // The number is chosen before the note joins FNotes, so its own number is not counted as taken.
  if (AFileName.empty()) note->SetUntitledNumber(FreeUntitledNumber());
  note->SetFileName(AFileName);
  note->SetNotebook(this);
  FNotes.push_back(std::move(note));
  SetSelectIndex(NoteCount() - 1);
  return FNotes.back().get();
}

void TLNNotebook::CloseNote(int AIndex) {
  std::unique_ptr<TLNNote> note = std::move(FNotes.at(AIndex));
  FNotes.erase(FNotes.begin() + AIndex);
  // The notes already agree with the pages that remain when the control
  // announces its new current page.
  QWidget* page = FNotebookControl ? FNotebookControl->widget(AIndex) : nullptr;
  if (FNotebookControl) FNotebookControl->removeTab(AIndex);
  // The note was built on this page, so it goes first.
  note.reset();
  delete page;
}

int TLNNotebook::FreeUntitledNumber() const {
  std::set<int> taken;
  for (const auto& note : FNotes)
    if (note->FileName().empty()) taken.insert(note->UntitledNumber());
  // With 1 and 3 taken the answer is 2.
  int number = 1;
  while (taken.count(number)) ++number;
  return number;
}

int TLNNotebook::IndexOfFile(const std::string& AFileName) const {
  const QString name = QString::fromStdString(AFileName);
  for (int i = 0; i < NoteCount(); ++i) {
    // Letter case folded as Unicode folds it, in every script.
    if (QString::fromStdString(FNotes[i]->FileName()).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}
