#include "LMUndoStack.h"

std::size_t TLNUndoStack::CostOf(const TLNUndoStep& AStep) {
  // The step's own bookkeeping counts too, so many tiny steps stay bounded.
  return AStep.Bytes() + 64;
}

void TLNUndoStack::Replay(TLNUndoStep& AStep, const std::function<void(TLNUndoStep&)>& AReplay) {
  // A replay may keep more or less than the step held (where it moved
  // boxes); the sum follows, so dropping the step later takes off its cost.
  const std::size_t cost = CostOf(AStep);
  AReplay(AStep);
  FBytes = FBytes - cost + CostOf(AStep);
}

void TLNUndoStack::Changed() {
  if (OnChange) OnChange();
}

void TLNUndoStack::Push(std::unique_ptr<TLNUndoStep> AStep) {
  while (FSteps.size() > FIndex) {
    FBytes -= CostOf(*FSteps.back());
    FSteps.pop_back();
  }
  if (FClean != std::string::npos && FClean > FIndex) FClean = std::string::npos;
  FBytes += CostOf(*AStep);
  FSteps.push_back(std::move(AStep));
  ++FIndex;
  while (FBytes > FBudget && FSteps.size() > 1) {
    FBytes -= CostOf(*FSteps.front());
    FSteps.pop_front();
    --FIndex;
    FClean = FClean == 0 || FClean == std::string::npos ? std::string::npos : FClean - 1;
  }
  Changed();
}

std::string TLNUndoStack::UndoName() const { return CanUndo() ? FSteps[FIndex - 1]->Name() : std::string(); }

std::string TLNUndoStack::RedoName() const { return CanRedo() ? FSteps[FIndex]->Name() : std::string(); }

void TLNUndoStack::Undo(TLNNote& ANote) {
  if (!CanUndo()) return;
  Replay(*FSteps[FIndex - 1], [&ANote](TLNUndoStep& AStep) { AStep.Undo(ANote); });
  --FIndex;
  Changed();
}

void TLNUndoStack::Redo(TLNNote& ANote) {
  if (!CanRedo()) return;
  Replay(*FSteps[FIndex], [&ANote](TLNUndoStep& AStep) { AStep.Redo(ANote); });
  ++FIndex;
  Changed();
}

void TLNUndoStack::Clear() {
  FSteps.clear();
  FIndex = 0;
  FBytes = 0;
  FClean = 0;
  Changed();
}
