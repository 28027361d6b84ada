#pragma once
// The boxes of one sheet in three versions, merged; the rules are those of
// LVNoteMerge.h. Conflicts are added to the caller's list, one line each.

#include <string>
#include <vector>

#include "KRTJson.h"
#include "LVBoxMatch.h"
#include "LVBoxTree.h"

// The boxes of one sheet in three versions, merged.
class TLVDiagramMerge {
 public:
  TLVDiagramMerge(const TKRTJsonValue& ABase, const TKRTJsonValue& AOurs, const TKRTJsonValue& ATheirs,
                const std::string& ASheet, std::vector<std::string>& AConflicts)
      : FB(ABase), FO(AOurs), FT(ATheirs), FBO(FB, FO), FBT(FB, FT), FOT(FO, FT), FSheet(ASheet),
        FConflicts(AConflicts) {
    Identify();
    DecideWhatStays();
    DecidePlaces();
    BreakCycles();
    OrderChildren();
  }

  // The merged "rootShapes".
  TKRTJsonValue Roots() const;

 private:
  struct TItem {
    int Base = -1, Ours = -1, Theirs = -1;  // the box in each version, -1 where it is not
    bool Kept = false;
    bool Conflict = false;
    int Parent = -1;  // the item of the parent in the result, -1 for a root
    std::vector<int> Children;
  };
  const TLVBoxTree FB, FO, FT;
  const TLVBoxMatch FBO, FBT, FOT;
  const std::string& FSheet;
  std::vector<std::string>& FConflicts;
  std::vector<TItem> FItems;
  std::vector<int> FOfOurs, FOfTheirs;  // the item of each box
  std::vector<int> FRoots;

  int NewItem() {
    FItems.emplace_back();
    return int(FItems.size()) - 1;
  }
  int ParentItem(const TLVBoxTree& ATree, const std::vector<int>& AOf, int ABox) const {
    const int parent = ATree.Box(ABox).Parent;
    return parent < 0 ? -1 : AOf[parent];
  }
  // A base box's item is its own index, and so is its parent's.
  int BaseParent(const TItem& AItem) const { return FB.Box(AItem.Base).Parent; }

  void Identify();
  void DecideWhatStays();
  void DecidePlaces();
  void BreakCycles();
  void OrderChildren();
  void Report(int AItem, const std::string& AWhat);
  std::vector<int> ChildItems(const TLVBoxTree& ATree, const std::vector<int>& AOf, int ABox, int AParent) const;
  TKRTJsonValue Version(const TLVBoxTree& ATree, int ABox) const;
  TKRTJsonValue Content(const TItem& AItem) const;
};
