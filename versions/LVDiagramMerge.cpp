/*
 * Merges the boxes of one sheet by giving each box one item that records its index in base, OURS
 * and THEIRS. The constructor's steps build on each other: boxes are identified, then it is
 * settled which stay, under which parent, and in what order, with cycles cut before the children
 * are listed. The steps share FItems, and Report marks an item as a conflict besides adding its
 * line. Roots then only reads the items and writes the JSON, showing a marked item as a box that
 * holds both versions.
 */
#include "LVDiagramMerge.h"

#include "LVMergeParts.h"
#include "LVNoteDiff.h"
#include "LVNoteText.h"

using namespace LVMerge;

void TLVDiagramMerge::Identify() {
  // Base boxes are items 0 … n-1, so a base box's parent is its own item.
  FItems.resize(std::size_t(FB.Size()));
  for (int b = 0; b < FB.Size(); ++b) FItems[b].Base = b;
  FOfOurs.assign(std::size_t(FO.Size()), -1);
  FOfTheirs.assign(std::size_t(FT.Size()), -1);
  for (int o = 0; o < FO.Size(); ++o) {
    const int b = FBO.OldOf(o);
    FOfOurs[o] = b >= 0 ? b : NewItem();
    FItems[FOfOurs[o]].Ours = o;
  }
  // A parent comes before its children in a tree, so FOfTheirs of the parent is already set when
  // ParentItem asks for it below.
  for (int t = 0; t < FT.Size(); ++t) {
    int id = FBT.OldOf(t);
    if (id < 0) {
      // Added on both sides alike, under the same parent: one box.
      const int o = FOT.OldOf(t);
      // The test on Theirs keeps one OURS item from standing for two THEIRS boxes.
      if (o >= 0 && FBO.OldOf(o) < 0 && FItems[FOfOurs[o]].Theirs < 0 &&
          LVSameContent(*FO.Box(o).Node, *FT.Box(t).Node) &&
          ParentItem(FO, FOfOurs, o) == ParentItem(FT, FOfTheirs, t))
        id = FOfOurs[o];
      else
        id = NewItem();
    }
    FOfTheirs[t] = id;
    FItems[id].Theirs = t;
  }
}

void TLVDiagramMerge::DecideWhatStays() {
  // A side's box must stay when that side added, changed or moved it or
  // anything below it, even if the other side deleted it.
  const auto mustStay = [&](const TLVBoxTree& ATree, const std::vector<int>& AOf) {
    std::vector<bool> stays(std::size_t(ATree.Size()), false);
    // Backwards, so that the children, which have higher indexes, are settled before their parent:
    // one changed leaf keeps the whole chain above it.
    for (int k = ATree.Size() - 1; k >= 0; --k) {
      const TItem& item = FItems[AOf[k]];
      bool s = item.Base < 0 || !LVSameContent(*FB.Box(item.Base).Node, *ATree.Box(k).Node) ||
               BaseParent(item) != ParentItem(ATree, AOf, k);
      for (int c : ATree.Box(k).Children) s = s || stays[c];
      stays[k] = s;
    }
    return stays;
  };
  const std::vector<bool> oursStay = mustStay(FO, FOfOurs);
  const std::vector<bool> theirsStay = mustStay(FT, FOfTheirs);
  for (int id = 0; id < int(FItems.size()); ++id) {
    TItem& item = FItems[id];
    // An item that only the base has matches neither branch and stays dropped, as both sides
    // deleted it.
    if (item.Base < 0 || (item.Ours >= 0 && item.Theirs >= 0)) {
      item.Kept = true;
    } else if (item.Ours >= 0 || item.Theirs >= 0) {
      item.Kept = item.Ours >= 0 ? oursStay[item.Ours] : theirsStay[item.Theirs];
      if (item.Kept) Report(id, "一方が削除し、他方が変更しました");
    }
  }
}

void TLVDiagramMerge::DecidePlaces() {
  for (int id = 0; id < int(FItems.size()); ++id) {
    TItem& item = FItems[id];
    if (!item.Kept) continue;
    // -2 means that the version lacks the box; -1 is taken, as it means a root.
    const int ours = item.Ours >= 0 ? ParentItem(FO, FOfOurs, item.Ours) : -2;
    const int theirs = item.Theirs >= 0 ? ParentItem(FT, FOfTheirs, item.Theirs) : -2;
    if (ours == -2) item.Parent = theirs;
    else if (theirs == -2 || item.Base < 0) item.Parent = ours;
    else {
      bool conflict = false;
      item.Parent = Pick(BaseParent(item), ours, theirs, conflict);
      if (conflict) Report(id, "両方が別の場所へ移動しました (OURS の場所に置きます)");
    }
    // A kept box must hang under a kept one, or Roots would not reach it. The other version's
    // parent is tried next, then the top level; -2 fails the test for >= 0 too.
    if (item.Parent >= 0 && !FItems[item.Parent].Kept) {
      const int other = item.Parent == ours ? theirs : ours;
      item.Parent = other >= 0 && FItems[other].Kept ? other : -1;
      Report(id, "親が残らないので置き場所を変えました");
    }
    if (item.Base >= 0 && item.Ours >= 0 && item.Theirs >= 0) {
      // Merged here only to learn whether the members conflict; the result is dropped and Content
      // builds it again.
      TKRTJsonValue merged = TKRTJsonValue::NewObject();
      if (MergeMembers(FB.Box(item.Base).Node, FO.Box(item.Ours).Node, FT.Box(item.Theirs).Node, {"shapes"}, merged))
        Report(id, "両方が見出しかフォントを別々に変更しました");
    }
  }
}

void TLVDiagramMerge::BreakCycles() {
  // Each side's tree has no cycle, but one side's move under a box that the
  // other moved below it would make one: that box becomes a root.
  std::vector<char> state(FItems.size(), 0);  // 0 unseen, 1 on the walk, 2 done
  std::vector<int> walk;
  for (int id = 0; id < int(FItems.size()); ++id) {
    if (!FItems[id].Kept || state[id]) continue;
    walk.clear();
    int k = id;
    // Climbs from the box until a root or a box seen before. State 1 there means that this very
    // walk came round. With roots A and B, OURS moving A under B and THEIRS moving B under A, the
    // walk is A, B, then A again: B, the last one walked, becomes the root and A stays below it.
    while (k >= 0 && state[k] == 0) {
      state[k] = 1;
      walk.push_back(k);
      k = FItems[k].Parent;
    }
    if (k >= 0 && state[k] == 1) {
      FItems[walk.back()].Parent = -1;
      Report(walk.back(), "両方の移動が輪になるので最上位に置きます");
    }
    for (int w : walk) state[w] = 2;
  }
}

std::vector<int> TLVDiagramMerge::ChildItems(const TLVBoxTree& ATree, const std::vector<int>& AOf, int ABox,
                                           int AParent) const {
  std::vector<int> items;
  // The parent is not in this version. ChildrenOf(-1) would give the roots instead, which are no
  // children of it.
  if (ABox < 0 && AParent >= 0) return items;
  for (int c : ATree.ChildrenOf(ABox)) {
    // The base passes an empty AOf, since its box indexes are the item numbers.
    const int id = AOf.empty() ? c : AOf[c];
    if (FItems[id].Kept && FItems[id].Parent == AParent) items.push_back(id);
  }
  return items;
}

void TLVDiagramMerge::OrderChildren() {
  std::vector<bool> placed(FItems.size(), false);
  // Each version lists just the children whose final parent is this one, so a box that was moved
  // drops out of its old parent's list.
  const auto order = [&](int AParent) {
    const TItem* p = AParent >= 0 ? &FItems[AParent] : nullptr;
    std::vector<int> children = MergeOrder(ChildItems(FB, {}, p ? p->Base : -1, AParent),
                                           ChildItems(FO, FOfOurs, p ? p->Ours : -1, AParent),
                                           ChildItems(FT, FOfTheirs, p ? p->Theirs : -1, AParent));
    for (int c : children) placed[c] = true;
    (p ? FItems[AParent].Children : FRoots) = std::move(children);
  };
  order(-1);
  for (int id = 0; id < int(FItems.size()); ++id)
    if (FItems[id].Kept) order(id);
  // A box whose place neither side had (its parent changed above) goes last.
  for (int id = 0; id < int(FItems.size()); ++id)
    if (FItems[id].Kept && !placed[id])
      (FItems[id].Parent >= 0 ? FItems[FItems[id].Parent].Children : FRoots).push_back(id);
}

void TLVDiagramMerge::Report(int AItem, const std::string& AWhat) {
  TItem& item = FItems[AItem];
  item.Conflict = true;
  const std::string path = item.Ours >= 0 ? LVBoxPath(FO, item.Ours)
                           : item.Theirs >= 0 ? LVBoxPath(FT, item.Theirs) : LVBoxPath(FB, item.Base);
  FConflicts.push_back("シート " + Quoted(FSheet) + " の " + path + ": " + AWhat);
}

TKRTJsonValue TLVDiagramMerge::Version(const TLVBoxTree& ATree, int ABox) const {
  return ABox >= 0 ? ContentCopy(*ATree.Box(ABox).Node) : Leaf(kLVDeletedCaption, false);
}

TKRTJsonValue TLVDiagramMerge::Content(const TItem& AItem) const {
  // Without all three versions there is nothing to merge: an added box is copied from the side
  // that has it.
  if (AItem.Base < 0 || AItem.Ours < 0 || AItem.Theirs < 0)
    return AItem.Ours >= 0 ? Version(FO, AItem.Ours) : Version(FT, AItem.Theirs);
  TKRTJsonValue node = TKRTJsonValue::NewObject();
  MergeMembers(FB.Box(AItem.Base).Node, FO.Box(AItem.Ours).Node, FT.Box(AItem.Theirs).Node, {"shapes"}, node);
  return WithChildList(std::move(node), *FO.Box(AItem.Ours).Node);
}

TKRTJsonValue TLVDiagramMerge::Roots() const {
  TKRTJsonValue roots = TKRTJsonValue::NewArray();
  // Depth first with an explicit stack; a node's list only grows while its subtree is built.
  std::vector<std::pair<int, TKRTJsonValue*>> stack;
  // Pushed in reverse so that the first root is popped first. A subtree is finished before its
  // next sibling is appended, so no pointer still on the stack leads into an element that a
  // growing array might move.
  for (auto it = FRoots.rbegin(); it != FRoots.rend(); ++it) stack.emplace_back(*it, &roots);
  while (!stack.empty()) {
    const auto [id, into] = stack.back();
    stack.pop_back();
    const TItem& item = FItems[id];
    TKRTJsonValue* holder = nullptr;
    if (!item.Conflict) {
      holder = &into->Append(Content(item)).AsArray().back();
    } else {
      TKRTJsonValue& box = into->Append(ConflictBox(Version(FO, item.Ours), Version(FT, item.Theirs)))
                               .AsArray().back();
      // The merged children go under OURS's version, or under THEIRS's when OURS has none; the
      // other version is shown without children.
      holder = &box.Find("shapes")->AsArray()[item.Ours >= 0 ? 0 : 1];
    }
    TKRTJsonValue* children = holder->Find("shapes");
    children->AsArray().reserve(item.Children.size());
    for (auto it = item.Children.rbegin(); it != item.Children.rend(); ++it) stack.emplace_back(*it, children);
  }
  return roots;
}
