#pragma once
// One open note: a file name, a modified mark and its sheets. On its page of
// the main window's notebook it shows a tab bar with one tab per sheet and
// one diagram view; only the current sheet's diagram is live in the view,
// the others are kept as JSON text.

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "KRTBoxFlowScrollDiagram.h"
#include "KRTTabBar.h"
#include "KRTJson.h"
#include "KRTObject.h"
#include "LMDiagramStep.h"
#include "LMFileText.h"
#include "LMSheet.h"
#include "LMUndoStack.h"

class QMenu;
class TFLMShapeEditor;
class TLNNotebook;

// A change refused because the note's file would grow past what opening reads.
class ELNNoteTooLarge : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The font of every box a note makes: a note's diagram draws new boxes in
// it, and files written without a note (a code import) give it to theirs,
// so that showing them changes nothing.
TKRTFont LNBoxFont();

class TLNNote : public TKRTObject {
 public:
  // Places the tab bar and the diagram view (with its caption editor) on the
  // page, which owns them; the note starts with one sheet "Sheet1".
  explicit TLNNote(QWidget* APage);
  ~TLNNote() override;
  TLNNote(const TLNNote&) = delete;
  TLNNote& operator=(const TLNNote&) = delete;

  // Modified while the content differs from the state last opened or saved
  // (the history's clean state), and after a change that is no step of it.
  bool Modified() const { return FModified; }
  // True marks a change that is no step; false makes the state now the
  // clean one.
  void SetModified(bool AValue);
  TLNNotebook* Notebook() const { return FNotebook; }
  void SetNotebook(TLNNotebook* ANotebook) { FNotebook = ANotebook; }
  QWidget* Page() const { return FPage; }
  TKRTBoxFlowScrollDiagram* Diagram() const { return FDiagram; }
  TKRTTabBar* TabBar() const { return FTabBar; }
  QMenu* SheetPopup() const { return FSheetPopup.get(); }
  const std::string& FileName() const { return FFileName; }
  void SetFileName(const std::string& AValue);
  // Names the file and takes what a note knew of it when that note last read
  // or wrote it (a restored copy's note), so that Save asks when the file
  // differs; ADiskSize -1: nothing is known of it, and any file there counts
  // as changed.
  void SetFileName(const std::string& AValue, long long ADiskSize, long long ADiskTime);
  // The file's size and time (ms since the epoch) when this note last read
  // or wrote it; size -1 while it never did.
  long long DiskSize() const { return FDiskSize; }
  long long DiskTime() const { return FDiskTime; }

  // The note's name: the file's base name, or "(None)", then the number that
  // tells it from other unnamed pages ("(None) 2"). Only shown, never stored.
  std::string Name() const;
  // 1 shows no number.
  void SetUntitledNumber(int AValue);
  int UntitledNumber() const { return FUntitledNumber; }
  // The page's caption: the name, then " *" when modified.
  std::string GetCaption() const;

  int SheetCount() const { return static_cast<int>(FSheets.size()); }
  // A valid index is the caller's duty.
  TLNSheet* Sheets(int AIndex) const { return FSheets.at(AIndex).get(); }
  // The sheet selected in the tab bar, or nullptr.
  TLNSheet* CurrentSheet() const;

  TLNSheet* AddSheet(const std::string& ACaption, bool AStoreCurrent);
  void DeleteSheet(int AIndex);
  // The tab bar has already moved the tab; the sheets follow it.
  void MoveSheet(int AToIndex, int AFromIndex);
  void ShowSheet(int AIndex);
  void StoreCurrentSheet();
  void ClearSheets();
  void ResetDiagramFont();
  // Adds "SheetN" with the smallest N that no tab carries.
  void AddNewSheet();

  // --- undo and redo: one history per note, across its sheets
  TLNUndoStack& UndoStack() { return FUndo; }
  // Each ends an edit in progress first (a caption, a tab's name), then
  // shows the sheet of the step and takes it back (makes it again).
  void Undo();
  void Redo();
  void RecordStep(std::unique_ptr<TLNUndoStep> AStep);
  // Diagram changes in between are a step's business: they do not mark the
  // note by themselves.
  void BeginQuiet() { ++FQuiet; }
  void EndQuiet() { --FQuiet; }
  TKRTBoxFlowDiagram& DiagramControl() const { return *FDiagram->Diagram(); }
  TLNSelection CurrentSelection() const;
  // Shows the sheet (when it is another) and selects the box, if named.
  void ShowSelection(const TLNSelection& ASelection);
  // The sheet operations as the history replays them: no step is recorded;
  // the sheet on show is stored first and ASelect shown at the end.
  void InsertSheetAt(int AIndex, std::unique_ptr<TLNSheet> ASheet, int ASelect);
  std::unique_ptr<TLNSheet> TakeSheetAt(int AIndex, int ASelect);
  void MoveSheetTo(int AToIndex, int AFromIndex, int ASelect);
  void RenameSheet(int AIndex, const std::string& ACaption);

  bool IsEditingCaption() const;
  std::string EditorText() const;
  // The diagram's caption editor and its font; nullptr when it has none.
  TFLMShapeEditor* CaptionEditor() const;
  const TKRTFont* EditorFont() const;

  // --- the note file
  TKRTJsonValue SheetsToJSON() const;
  // The whole note as its file holds it (the diagram on show stored first).
  std::string DocumentText();
  // Its size, counted without making it; a caption being typed is not in it.
  std::size_t DocumentSize() const;
  // The largest file a change may make: every note saved opens again. Tests
  // set a small one.
  qint64 MaxFileBytes() const { return FMaxFileBytes; }
  void SetMaxFileBytes(qint64 AValue) { FMaxFileBytes = AValue; }
  // Throws ELNNoteTooLarge, naming the sizes, when a change that adds
  // AAddedBytes to the file would take it past MaxFileBytes. Called before
  // the change: a refused change changes nothing. Saving is never refused.
  // Far from the limit it answers from the size last counted or written
  // plus what the changes it allowed since add, since counting a large note
  // at every caption would slow typing; near the limit it counts.
  void RequireRoomFor(std::size_t AAddedBytes);
  // Writes the note to FileName; nothing when it has none. On failure the
  // old file stays as it was and the note stays modified.
  void SaveToFile();
  // Replaces the sheets with those of the file. The whole file is read and
  // checked first: when anything is wrong, the note is left as it was.
  void LoadFromFile(const std::string& AFileName);
  // True when the file was changed by another program since this note last
  // read or wrote it (its size or time differ), or when the note was given
  // its file knowing nothing of it; a file that is gone is not.
  bool FileChangedOnDisk() const;

 private:
  void RefreshPageCaption();
  void HookTabBar();
  void HookDiagram();
  void PrepareCaptionEditor();
  void RefreshModified();
  // Undo or redo, with the edits in progress ended first.
  void Replay(const std::function<void()>& AWork);
  void RenameByTab(int AIndex, const std::string& ACaption);
  // Selects the sheet without the tab bar's events, then shows it.
  void SelectSheetQuietly(int AIndex);
  void SwapSheetsAlong(int AToIndex, int AFromIndex);

  bool FModified = false;
  bool FUnrecorded = false;
  int FQuiet = 0;
  TLNUndoStack FUndo;
  // The drop under way, recorded when it ends.
  std::unique_ptr<TLNDiagramEdit> FDrop;
  TLNNotebook* FNotebook = nullptr;
  std::vector<std::unique_ptr<TLNSheet>> FSheets;
  QPointer<QWidget> FPage;
  QPointer<TKRTBoxFlowScrollDiagram> FDiagram;
  QPointer<TKRTTabBar> FTabBar;
  std::string FFileName;
  int FUntitledNumber = 1;
  // The file's size and time when this note last read or wrote it; size -1
  // while the note has not touched its file.
  long long FDiskSize = -1;
  long long FDiskTime = 0;
  // Named by SetFileName with nothing known of the file.
  bool FDiskUnknown = false;
  void StampFile();
  qint64 FMaxFileBytes = kLNMaxNoteFileBytes;
  // The size last counted or written (-1: none yet), and the bytes the
  // changes allowed since then add at most.
  long long FSizeSeen = -1;
  std::size_t FGrowthSince = 0;
  // The note's text; the sheet ALive is written from the diagram on show.
  void WriteDocument(TKRTJsonOut& AOut, const TLNSheet* ALive) const;
  // LoadFromFile, where memory that runs out is still an exception of its own.
  void LoadDocument(const std::string& AFileName);
  std::unique_ptr<QMenu> FSheetPopup;
};
