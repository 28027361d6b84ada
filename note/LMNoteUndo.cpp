// A note's undo history: recording steps, undoing and redoing them, and the
// selection each step shows.
#include "KRTTabBar.h"
#include "LMMainFormLink.h"
#include "LMNote.h"

void TLNNote::RecordStep(std::unique_ptr<TLNUndoStep> AStep) { FUndo.Push(std::move(AStep)); }

TLNSelection TLNNote::CurrentSelection() const {
  return {FTabBar->SelectIndex(), TLNNodePath::Of(DiagramControl(), FDiagram->SelectedNode()),
          FTabBar->DrawStartIndex()};
}

void TLNNote::ShowSelection(const TLNSelection& ASelection) {
  if (ASelection.Sheet >= 0 && ASelection.Sheet < SheetCount() && ASelection.Sheet != FTabBar->SelectIndex())
    FTabBar->SetSelectIndex(ASelection.Sheet);
  // Selecting a tab scrolls it into view, and taking one away pulls the bar
  // back: the position is put back as it was.
  if (ASelection.DrawStart >= 0) FTabBar->SetDrawStartIndex(ASelection.DrawStart);
  if (ASelection.Node.Empty()) return;
  if (TKRTScreenTransition* node = ASelection.Node.Resolve(DiagramControl())) FDiagram->SelectNode(node);
}

namespace {

// Ends the edits in progress: a tab's new name and a caption are changes of
// their own, recorded before the history moves.
void EndEdits(TKRTTabBar* ATabBar) {
  if (ATabBar && ATabBar->IsEditing()) ATabBar->DoExitEditor();
  CommitCaption();
}

}  // namespace

void TLNNote::Replay(const std::function<void()>& AWork) {
  EndEdits(FTabBar);
  BeginQuiet();
  try {
    AWork();
  } catch (...) {
    EndQuiet();
    SetModified(true);  // whatever it got to is a change of its own
    throw;
  }
  EndQuiet();
}

void TLNNote::Undo() {
  Replay([this] { FUndo.Undo(*this); });
}

void TLNNote::Redo() {
  Replay([this] { FUndo.Redo(*this); });
}
