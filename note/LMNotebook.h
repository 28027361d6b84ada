#pragma once
// The notes the main window has open: note i is shown on page i of the
// window's notebook control. A note and its page come and go together, so
// the two indexes stay equal.

#include <QPointer>
#include <QTabWidget>
#include <memory>
#include <string>
#include <vector>

#include "LMMainFormLink.h"
#include "LMNote.h"
#include "LMSheet.h"

class TLNNotebook : public TKRTObject {
 public:
  // Removes the pages the control had: it then holds one page per note.
  explicit TLNNotebook(QTabWidget* ANotebookControl);
  ~TLNNotebook() override;
  TLNNotebook(const TLNNotebook&) = delete;
  TLNNotebook& operator=(const TLNNotebook&) = delete;

  QTabWidget* NotebookControl() const { return FNotebookControl; }
  // Frees every page of the control and every note.
  void Clear();

  int NoteCount() const { return static_cast<int>(FNotes.size()); }
  // A valid index is the caller's duty.
  TLNNote* Notes(int AIndex) const { return FNotes.at(AIndex).get(); }

  // The control's active page.
  int SelectIndex() const;
  void SetSelectIndex(int AValue);

  // Each nullptr when there is no note on show.
  TLNNote* CurrentNote() const;
  TKRTBoxFlowScrollDiagram* CurrentDiagram() const;
  TLNSheet* CurrentSheet() const;

  TLNNote* NewNote() { return AddNote(std::string()); }
  // Frees the note and its page; the notes after it move up one place.
  void CloseNote(int AIndex);
  // A new page with a new note, shown. A note without a file takes the
  // smallest number no other unnamed page shows.
  TLNNote* AddNote(const std::string& AFileName);
  // The first note with this file name, letter case not counted; an empty
  // name finds the first note without a file. -1 when there is none.
  int IndexOfFile(const std::string& AFileName) const;

 private:
  int FreeUntitledNumber() const;

  QPointer<QTabWidget> FNotebookControl;
  std::vector<std::unique_ptr<TLNNote>> FNotes;
};
