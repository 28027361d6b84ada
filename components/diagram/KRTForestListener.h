#pragma once
// Told by the diagram of each change of its forest as it happens, so that a
// view of the forest (the outline) follows an edit in the rows it touched
// instead of reading the whole forest again. The calls come in the order an
// item model needs: "changing" while the forest is still as before, then
// "changed" once it is as after.

class TKRTScreenTransition;

class IKRTForestListener {
 public:
  virtual ~IKRTForestListener() = default;
  // ACount children of AParent (nullptr: the roots) from AFirst on, with
  // their subtrees, are about to go; ChildrenChanged names the run that
  // stands there afterwards. An insertion goes 0 rows to n, a removal n to 0,
  // a rule that re-hangs several boxes a run to another run.
  virtual void ChildrenChanging(const TKRTScreenTransition* AParent, int AFirst, int ACount) = 0;
  virtual void ChildrenChanged(const TKRTScreenTransition* AParent, int AFirst, int ACount) = 0;
  // A box's caption or font changed. The box may not hang in the forest yet
  // (a subtree being built): the listener checks.
  virtual void BoxChanged(const TKRTScreenTransition* ANode) = 0;
  // The whole forest is replaced (a load, a clear): nothing in between is reported.
  virtual void ForestResetting() = 0;
  virtual void ForestReset() = 0;
  virtual void SelectionChanged() = 0;
  // The diagram is being destroyed: the listener lets go of it.
  virtual void DiagramDestroying() = 0;
};
