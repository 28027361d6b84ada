#pragma once
// A note's undo history: the steps of the changes made, oldest first, and
// how many of them are in effect. A step keeps only what its change touched;
// the history keeps the newest steps up to a byte budget (100 MB: the
// 1,000 newest steps of one-box changes take a few hundred kilobytes).

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

class TLNNote;

class TLNUndoStep {
 public:
  virtual ~TLNUndoStep() = default;
  // Named as the menu names it: "図形の削除".
  virtual std::string Name() const = 0;
  // Each gets the note exactly into the state before (after) the change.
  virtual void Undo(TLNNote& ANote) = 0;
  virtual void Redo(TLNNote& ANote) = 0;
  // What the step holds, roughly.
  virtual std::size_t Bytes() const = 0;
};

class TLNUndoStack {
 public:
  static constexpr std::size_t kDefaultBudget = std::size_t(100) * 1024 * 1024;
  explicit TLNUndoStack(std::size_t ABudget = kDefaultBudget) : FBudget(ABudget) {}

  // Records a change that was made already: the steps that could be redone
  // go, and the oldest go while the history is over its budget (never the
  // new one).
  void Push(std::unique_ptr<TLNUndoStep> AStep);
  bool CanUndo() const { return FIndex > 0; }
  bool CanRedo() const { return FIndex < FSteps.size(); }
  // Empty when there is none.
  std::string UndoName() const;
  std::string RedoName() const;
  // A failing step is not counted as done (undone).
  void Undo(TLNNote& ANote);
  void Redo(TLNNote& ANote);

  // The state now is the one on file; undoing or redoing back to it is clean.
  void SetClean() { FClean = FIndex; }
  bool IsClean() const { return FClean == FIndex; }
  void Clear();

  std::size_t Count() const { return FSteps.size(); }
  std::size_t Index() const { return FIndex; }
  std::size_t Bytes() const { return FBytes; }

  // Raised after every change of the history.
  std::function<void()> OnChange;

 private:
  static std::size_t CostOf(const TLNUndoStep& AStep);
  void Replay(TLNUndoStep& AStep, const std::function<void(TLNUndoStep&)>& AReplay);
  void Changed();

  std::size_t FBudget;
  std::deque<std::unique_ptr<TLNUndoStep>> FSteps;
  std::size_t FIndex = 0;
  std::size_t FBytes = 0;
  // npos: the clean state was dropped and cannot be reached any more.
  std::size_t FClean = 0;
};
