// Splicing: subtrees built from node objects, destroyed and re-hung, with
// the layout done once at the end and only where the forest changed, so
// taking back a one-box change costs what making it did.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "KRTBoxFlowDiagram.h"

void TKRTBoxFlowDiagram::SpliceAttach(TNode* X, TNode* AParent, int AIndex) {
  const int row = std::clamp(AIndex, 0, ChildCountOf(AParent));
  NoteChildrenChanging(AParent, row, 0);
  if (AParent) {
    X->SetParent(AParent);
    X->MoveTo(AIndex);
  } else {
    AdoptRoot(X, size_t(std::max(AIndex, 0)));
  }
  NoteChildrenChanged(AParent, row, 1);
  MarkChanged(X);  // its parent's connectors, even where layout moves nothing
  FSpliceDirty.push_back(X);
}

// Takes X out of its place; ownership passes to the caller.
void TKRTBoxFlowDiagram::SpliceDetach(TNode* X) {
  TNode* p = X->Parent();
  // A root's place is a search: looked up only for a listener.
  const int i = p ? X->Index() : Listener() ? RootIndex(X) : -1;
  NoteChildrenChanging(p, i, 1);
  if (!p) {
    ReleaseRoot(X).release();
    NoteChildrenChanged(nullptr, i, 0);
    return;
  }
  X->SetParent(nullptr);
  NoteChildrenChanged(p, i, 0);
  NoteRemovalAt(p, i);
}

// What followed the removed child moves up, so layout starts again at the
// box that takes its place; a parent that lost its last child only has the
// boxes after its subtree to move.
void TKRTBoxFlowDiagram::NoteRemovalAt(TNode* AParent, int AIndex) {
  MarkChanged(AParent);  // one connector fewer, even where layout moves nothing
  if (TNode* next = AParent->GetChild(AIndex))
    FSpliceDirty.push_back(next);
  else if (AIndex > 0)
    FSpliceShrunk.push_back(AParent);
  else
    FSpliceDirty.push_back(AParent);
}

void TKRTBoxFlowDiagram::ForgetSpliceWorkIn(const std::unordered_set<const TNode*>& AGone) {
  const auto gone = [&AGone](const TNode* d) {
    for (const TNode* a = d; a; a = a->Parent())
      if (AGone.count(a)) return true;
    return false;
  };
  for (auto* list : {&FSpliceDirty, &FSpliceShrunk})
    list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::SpliceInsert(const TKRTJsonValue& ANodeObject,
                                                            TNode* AParent, int AIndex) {
  std::unique_ptr<TNode> tree = CreateTree(ANodeObject);
  TNode* top = tree.release();  // its place adopts it
  SpliceAttach(top, AParent, AIndex);
  return top;
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::SpliceInsertForest(const TKRTFlatForest& AForest,
                                                                  TNode* AParent, int AIndex) {
  // Boxes are made in document order, as a load makes them; the open box of
  // each level takes the next deeper box as its last child.
  std::vector<std::unique_ptr<TNode>> tops;
  std::vector<TNode*> open;
  std::string caption;
  for (std::size_t i = 0; i < AForest.Size(); ++i) {
    const auto level = static_cast<std::size_t>(AForest.Levels[i]);
    caption.assign(AForest.Caption(i));
    std::unique_ptr<TNode> owned = CreateNode(caption);
    TNode* node = owned.get();
    open.resize(level);
    if (level == 0)
      tops.push_back(std::move(owned));
    else
      owned.release()->SetParent(open.back());  // the parent adopts it
    open.push_back(node);
  }
  for (std::size_t k = 0; k < tops.size(); ++k)
    SpliceAttach(tops[k].release(), AParent, AIndex + static_cast<int>(k));  // its place adopts it
  return AParent ? AParent->GetChild(AIndex) : FRoots[std::size_t(std::max(AIndex, 0))].get();
}

void TKRTBoxFlowDiagram::SpliceDelete(TNode* X) {
  SpliceDetach(X);
  // Nothing in the subtree needs layout any more.
  ForgetSpliceWorkIn({X});
  delete X;
}

void TKRTBoxFlowDiagram::SpliceDeleteChildren(TNode* AParent, int AIndex, int ACount) {
  // From the last: each leaves the end of what is left of the run, so no
  // sibling is renumbered and the work lists are looked through once.
  std::vector<std::unique_ptr<TNode>> trees;
  std::unordered_set<const TNode*> gone;
  NoteChildrenChanging(AParent, AIndex, ACount);
  for (int i = AIndex + ACount - 1; i >= AIndex; --i) {
    TNode* x = AParent->GetChild(i);
    x->SetParent(nullptr);
    trees.emplace_back(x);
    gone.insert(x);
  }
  NoteChildrenChanged(AParent, AIndex, 0);
  NoteRemovalAt(AParent, AIndex);
  ForgetSpliceWorkIn(gone);
  trees.clear();
}

void TKRTBoxFlowDiagram::SpliceMove(TNode* X, TNode* AParent, int AIndex) {
  SpliceDetach(X);
  SpliceAttach(X, AParent, AIndex);
}

void TKRTBoxFlowDiagram::FinishSplice() {
  // Laying out from a box redoes the boxes after it among its siblings, so
  // of the touched children of one parent only the first is needed: a step
  // that moves a thousand boxes lays each parent out once.
  std::vector<TNode*> dirty;
  dirty.swap(FSpliceDirty);
  std::unordered_map<TNode*, TNode*> firstOfParent;
  std::vector<TNode*> order;
  for (TNode* d : dirty) {
    const auto [it, added] = firstOfParent.try_emplace(d->Parent() ? d->Parent() : d, d);
    if (added)
      order.push_back(it->first);
    else if (d->Index() < it->second->Index())
      it->second = d;
  }
  // Laying out from a box also lays out its whole subtree: shallow boxes
  // first, and a box inside a subtree laid out already is skipped.
  std::vector<std::pair<int, TNode*>> starts;
  for (TNode* key : order) {
    TNode* d = firstOfParent[key];
    int depth = 0;
    for (const TNode* a = d->Parent(); a; a = a->Parent()) ++depth;
    starts.emplace_back(depth, d);
  }
  std::stable_sort(starts.begin(), starts.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<TNode*> done;
  for (const auto& [depth, d] : starts) {
    if (std::any_of(done.begin(), done.end(), [d = d](const TNode* e) { return d->IsInSubtreeOf(e); }))
      continue;
    RelayoutFrom(d);
    FitCaseBoxesUpFrom(d->Parent());
    done.push_back(d);
  }
  std::vector<TNode*> shrunk;
  shrunk.swap(FSpliceShrunk);
  for (TNode* p : shrunk) {
    // Laying out from a box in p's subtree, or above p, did this already.
    if (std::any_of(done.begin(), done.end(),
                    [p](const TNode* e) { return p->IsInSubtreeOf(e) || e->IsInSubtreeOf(p); }))
      continue;
    FitCaseBoxesUpFrom(p);
    LayOutAfterSubtreeOf(p);
    done.push_back(p);
  }
  FinishEdit();
}
