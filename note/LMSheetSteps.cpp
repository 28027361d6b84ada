/*
 * Replays sheet additions, deletions, renames and moves on a note, in both directions. Each step
 * changes the note's sheets first and then shows a stored selection; a rename uses the same one
 * both ways. The stored indexes fit only the sheet order next to the step's own change, so steps
 * have to be replayed in the history's order.
 */
#include "LMSheetSteps.h"

#include "LMNote.h"

// An adding step starts with no sheet, so its first replay has to be Undo, which fills FSheet.
TLNSheetStep::TLNSheetStep(bool AAdds, int AIndex, std::unique_ptr<TLNSheet> ASheet,
                           TLNSelection ABefore, TLNSelection AAfter)
    : FAdds(AAdds),
      FIndex(AIndex),
      FSheet(std::move(ASheet)),
      FBefore(std::move(ABefore)),
      FAfter(std::move(AAfter)) {}

std::string TLNSheetStep::Name() const { return FAdds ? "シートの追加" : "シートの削除"; }

// Hands the sheet to the note and leaves FSheet null until Take gets it back.
void TLNSheetStep::Insert(TLNNote& ANote, const TLNSelection& AShow) {
  ANote.InsertSheetAt(FIndex, std::move(FSheet), AShow.Sheet);
  ANote.ShowSelection(AShow);
}

void TLNSheetStep::Take(TLNNote& ANote, const TLNSelection& AShow) {
  FSheet = ANote.TakeSheetAt(FIndex, AShow.Sheet);
  ANote.ShowSelection(AShow);
}

void TLNSheetStep::Undo(TLNNote& ANote) {
  if (FAdds)
    Take(ANote, FBefore);
  else
    Insert(ANote, FBefore);
}

void TLNSheetStep::Redo(TLNNote& ANote) {
  if (FAdds)
    Insert(ANote, FAfter);
  else
    Take(ANote, FAfter);
}

// The result grows when Take fills FSheet and shrinks after Insert, which is why
// TLNUndoStack::Replay measures the step on both sides of a replay.
std::size_t TLNSheetStep::Bytes() const {
  std::size_t bytes = sizeof(*this) + FBefore.Node.Bytes() + FAfter.Node.Bytes();
  if (FSheet) bytes += sizeof(TLNSheet) + FSheet->Caption().size() + FSheet->DiagramText().size();
  return bytes;
}

// ---------------------------------------------------------------------------

TLNSheetRenameStep::TLNSheetRenameStep(int AIndex, std::string ABefore, std::string AAfter,
                                       TLNSelection AShown)
    : FIndex(AIndex), FBefore(std::move(ABefore)), FAfter(std::move(AAfter)), FShown(std::move(AShown)) {}

void TLNSheetRenameStep::Undo(TLNNote& ANote) {
  ANote.RenameSheet(FIndex, FBefore);
  ANote.ShowSelection(FShown);
}

void TLNSheetRenameStep::Redo(TLNNote& ANote) {
  ANote.RenameSheet(FIndex, FAfter);
  ANote.ShowSelection(FShown);
}

std::size_t TLNSheetRenameStep::Bytes() const {
  return sizeof(*this) + FBefore.size() + FAfter.size() + FShown.Node.Bytes();
}

// ---------------------------------------------------------------------------

TLNSheetMoveStep::TLNSheetMoveStep(int AToIndex, int AFromIndex, TLNSelection ABefore, TLNSelection AAfter)
    : FToIndex(AToIndex), FFromIndex(AFromIndex), FBefore(std::move(ABefore)), FAfter(std::move(AAfter)) {}

// The indexes swap places: a sheet moved from 0 to 2 is undone with (0, 2) and redone with (2, 0).
void TLNSheetMoveStep::Undo(TLNNote& ANote) {
  ANote.MoveSheetTo(FFromIndex, FToIndex, FBefore.Sheet);
  ANote.ShowSelection(FBefore);
}

void TLNSheetMoveStep::Redo(TLNNote& ANote) {
  ANote.MoveSheetTo(FToIndex, FFromIndex, FAfter.Sheet);
  ANote.ShowSelection(FAfter);
}

std::size_t TLNSheetMoveStep::Bytes() const {
  return sizeof(*this) + FBefore.Node.Bytes() + FAfter.Node.Bytes();
}
