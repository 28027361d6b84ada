#pragma once
// Which box of one version of a sheet is which box of another. Real edits
// change captions, move subtrees, add and delete boxes; the matching looks,
// in turn, for whole subtrees found once on each side, boxes whose content is
// found once on each side, boxes whose children went together to one new
// parent (a caption changed and its subtree moved stays one box), and then,
// under boxes already paired, children with the same content and children
// that stand in the same gap between paired siblings. Each step is linear
// (or n log n) in the boxes, so large notes compare in moments.

#include <functional>
#include <string>
#include <vector>

#include "LVBoxTree.h"

class TLVBoxMatch {
 public:
  TLVBoxMatch(const TLVBoxTree& AOld, const TLVBoxTree& ANew);

  // The partner of a box, or -1 when it has none; -1 asks for the roots' partner, -1.
  int NewOf(int AOld) const { return AOld < 0 ? -1 : FNewOf[AOld]; }
  int OldOf(int ANew) const { return ANew < 0 ? -1 : FOldOf[ANew]; }

  // Whether the box (a matched one of the new version) stands under the
  // partner of its old parent.
  bool KeepsParent(int ANew) const;
  // For every box of the new version: whether it is matched and moved, to
  // another parent or, among the siblings it kept, out of their order.
  std::vector<bool> MovedBoxes() const;

 private:
  const TLVBoxTree& FOld;
  const TLVBoxTree& FNew;
  std::vector<int> FNewOf;
  std::vector<int> FOldOf;

  void Pair(int AOld, int ANew);
  void MatchUniqueSubtrees();
  void MatchUniqueContent();
  void MatchParentsByChildren();
  void MatchChildren(int AOldParent, int ANewParent);
};

// The indexes of the longest increasing subsequence of AValues.
std::vector<int> LVLongestIncreasing(const std::vector<int>& AValues);

// The partner in ANewNames of each of AOldNames (or -1): names found once on
// each side, then the rest in the gaps between them, in order, where
// ASimilar(old, new) agrees. For sheets.
std::vector<int> LVMatchNames(const std::vector<std::string>& AOldNames,
                              const std::vector<std::string>& ANewNames,
                              const std::function<bool(int, int)>& ASimilar);

// Whether two diagram objects share at least half of their boxes' contents
// (two empty diagrams do): a renamed sheet rather than another one.
bool LVSimilarDiagrams(const TKRTJsonValue& AOld, const TKRTJsonValue& ANew);
