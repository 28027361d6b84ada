// The undo history's bookkeeping: order, redo steps dropped by a new step,
// the clean state, and the byte budget that drops the oldest steps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QWidget>

#include "LMNote.h"
#include "LMUndoStack.h"

namespace {

// A step that logs what is done to it and claims a size.
class TLogStep : public TLNUndoStep {
 public:
  TLogStep(std::string AName, std::size_t ABytes, std::vector<std::string>& ALog)
      : FName(std::move(AName)), FBytes(ABytes), FLog(ALog) {}
  std::string Name() const override { return FName; }
  void Undo(TLNNote&) override { FLog.push_back("undo " + FName); }
  void Redo(TLNNote&) override { FLog.push_back("redo " + FName); }
  std::size_t Bytes() const override { return FBytes; }

 private:
  std::string FName;
  std::size_t FBytes;
  std::vector<std::string>& FLog;
};

class UndoStack : public ::testing::Test {
 protected:
  // The note the steps are given; these steps do not touch it.
  TLNNote& NoNote() { return Note; }
  QWidget Page;
  TLNNote Note{&Page};
  void Push(TLNUndoStack& AStack, const std::string& AName, std::size_t ABytes = 10) {
    AStack.Push(std::make_unique<TLogStep>(AName, ABytes, Log));
  }
  std::vector<std::string> Log;
};

TEST_F(UndoStack, UndoesNewestFirstAndANewStepDropsTheRedoSteps) {
  TLNUndoStack stack;
  int changes = 0;
  stack.OnChange = [&] { ++changes; };
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_EQ(stack.UndoName(), "");
  for (const char* name : {"a", "b", "c"}) Push(stack, name);
  EXPECT_EQ(stack.UndoName(), "c");
  stack.Undo(NoNote());
  stack.Undo(NoNote());
  EXPECT_EQ(stack.RedoName(), "b");
  stack.Redo(NoNote());
  EXPECT_EQ(Log, (std::vector<std::string>{"undo c", "undo b", "redo b"}));
  Push(stack, "d");
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_EQ(stack.Count(), 3u);
  EXPECT_EQ(stack.UndoName(), "d");
  EXPECT_EQ(changes, 7);
}

TEST_F(UndoStack, TheCleanStateIsReachedByUndoAndRedoUntilItIsDropped) {
  TLNUndoStack stack;
  EXPECT_TRUE(stack.IsClean());
  Push(stack, "a");
  stack.SetClean();
  Push(stack, "b");
  EXPECT_FALSE(stack.IsClean());
  stack.Undo(NoNote());
  EXPECT_TRUE(stack.IsClean());
  stack.Undo(NoNote());
  EXPECT_FALSE(stack.IsClean());
  Push(stack, "c");  // the clean state was on the branch this drops
  stack.Undo(NoNote());
  EXPECT_FALSE(stack.IsClean());
  stack.Clear();
  EXPECT_TRUE(stack.IsClean());
  EXPECT_EQ(stack.Bytes(), 0u);
}

TEST_F(UndoStack, TheOldestStepsGoWhenTheBudgetIsFullButNeverTheNewest) {
  // Each step costs its bytes and a fixed 64 of bookkeeping.
  TLNUndoStack stack(1000);
  Push(stack, "a", 300);
  Push(stack, "b", 300);
  EXPECT_EQ(stack.Count(), 2u);
  Push(stack, "c", 300);
  EXPECT_EQ(stack.Count(), 2u) << "a went";
  EXPECT_EQ(stack.Bytes(), 2u * 364);
  stack.Undo(NoNote());
  stack.Undo(NoNote());
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.IsClean()) << "the state before a can no longer be reached";
  stack.SetClean();
  Push(stack, "d", 300);  // b and c go as redo steps, then nothing is over
  Push(stack, "e", 300);
  stack.Undo(NoNote());
  stack.Undo(NoNote());
  EXPECT_TRUE(stack.IsClean());
  Push(stack, "huge", 5000);
  EXPECT_EQ(stack.Count(), 1u);
  EXPECT_EQ(stack.UndoName(), "huge");
}

// A step may keep more after a replay (where the replay moved boxes): the
// sum follows it, so taking the step away later leaves the others' cost.
class TGrowingStep : public TLNUndoStep {
 public:
  std::string Name() const override { return "grows"; }
  void Undo(TLNNote&) override { FBytes += 100; }
  void Redo(TLNNote&) override { FBytes += 1000; }
  std::size_t Bytes() const override { return FBytes; }

 private:
  std::size_t FBytes = 10;
};

TEST_F(UndoStack, TheSumFollowsWhatAReplayKeeps) {
  TLNUndoStack stack(100000);
  Push(stack, "a", 300);
  stack.Push(std::make_unique<TGrowingStep>());
  stack.Undo(NoNote());
  EXPECT_EQ(stack.Bytes(), 364u + 110 + 64);
  stack.Redo(NoNote());
  EXPECT_EQ(stack.Bytes(), 364u + 1110 + 64);
  stack.Undo(NoNote());
  Push(stack, "b", 300);  // the grown step goes as a redo step
  EXPECT_EQ(stack.Bytes(), 2u * 364);
}

TEST_F(UndoStack, TheDefaultBudgetKeepsAtLeastAThousandStepsOfOneBox) {
  TLNUndoStack stack;
  // A one-box step: a leaf's node object, two paths and a name; a caption
  // change of a few kilobytes is far beyond the usual.
  for (int i = 0; i < 2000; ++i) Push(stack, "s", 4096);
  EXPECT_EQ(stack.Count(), 2000u);
  EXPECT_LE(stack.Bytes(), TLNUndoStack::kDefaultBudget);
}

}  // namespace
