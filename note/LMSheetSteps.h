#pragma once
// The sheet operations as steps of a note's undo history. A sheet that goes
// (deleted, or an added one taken back) is kept whole by its step, with its
// diagram text and its command history, until the step itself goes.

#include <memory>
#include <string>

#include "LMDiagramStep.h"
#include "LMSheet.h"
#include "LMUndoStack.h"

// A sheet that came at AIndex (Adds) or went from there.
class TLNSheetStep : public TLNUndoStep {
 public:
  // ASheet is the sheet that went, or nullptr for one that came.
  TLNSheetStep(bool AAdds, int AIndex, std::unique_ptr<TLNSheet> ASheet, TLNSelection ABefore,
               TLNSelection AAfter);
  std::string Name() const override;
  void Undo(TLNNote& ANote) override;
  void Redo(TLNNote& ANote) override;
  std::size_t Bytes() const override;

 private:
  void Insert(TLNNote& ANote, const TLNSelection& AShow);
  void Take(TLNNote& ANote, const TLNSelection& AShow);

  bool FAdds;
  int FIndex;
  std::unique_ptr<TLNSheet> FSheet;  // while it is not in the note
  TLNSelection FBefore;
  TLNSelection FAfter;
};

class TLNSheetRenameStep : public TLNUndoStep {
 public:
  TLNSheetRenameStep(int AIndex, std::string ABefore, std::string AAfter, TLNSelection AShown);
  std::string Name() const override { return "シート名の変更"; }
  void Undo(TLNNote& ANote) override;
  void Redo(TLNNote& ANote) override;
  std::size_t Bytes() const override;

 private:
  int FIndex;
  std::string FBefore;
  std::string FAfter;
  TLNSelection FShown;
};

class TLNSheetMoveStep : public TLNUndoStep {
 public:
  TLNSheetMoveStep(int AToIndex, int AFromIndex, TLNSelection ABefore, TLNSelection AAfter);
  std::string Name() const override { return "シートの移動"; }
  void Undo(TLNNote& ANote) override;
  void Redo(TLNNote& ANote) override;
  std::size_t Bytes() const override;

 private:
  int FToIndex;
  int FFromIndex;
  TLNSelection FBefore;
  TLNSelection FAfter;
};
