#include "LMLayoutPatch.h"

#include <unordered_set>

namespace {

using TNode = TKRTBoxFlowDiagram::TNode;

// Beyond this many boxes the places are not kept: taking them at every key
// would cost more than the exact picture after an undo is worth there.
constexpr int kMostBoxesKept = 2000;

// Calls AVisit for every box, a box before its children, in file order.
template <class F>
void EachInOrder(const TKRTBoxFlowDiagram& D, F AVisit) {
  thread_local std::vector<TNode*> stack;
  stack.clear();
  for (auto it = D.Roots().rbegin(); it != D.Roots().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    TNode* n = stack.back();
    stack.pop_back();
    AVisit(n);
    for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
  }
}

// The boxes the diagram holds now: a box of a snapshot may have gone since.
std::unordered_set<const TKRTShape*> LiveShapes(const TKRTBoxFlowDiagram& D) {
  std::unordered_set<const TKRTShape*> live;
  live.reserve(std::size_t(D.ShapeCount()));
  EachInOrder(D, [&](const TNode* n) { live.insert(n->Shape()); });
  return live;
}

}  // namespace

TLNLayoutSnapshot::TLNLayoutSnapshot(const TKRTBoxFlowDiagram& ADiagram)
    : FClearCount(ADiagram.ClearCount()), FTaken(ADiagram.ShapeCount() <= kMostBoxesKept) {
  if (!FTaken) return;
  FShots.reserve(std::size_t(ADiagram.ShapeCount()));
  EachInOrder(ADiagram, [this](const TNode* n) { FShots.push_back({n->Shape(), n->Shape()->Geometry()}); });
}

TLNLayoutPatch::TLNLayoutPatch(const TLNLayoutSnapshot& ABefore, const TKRTBoxFlowDiagram& ADiagram)
    : FClearCount(ABefore.FClearCount), FValid(ABefore.FTaken && ADiagram.ClearCount() == ABefore.FClearCount) {
  if (!FValid) return;
  const auto live = LiveShapes(ADiagram);
  for (std::size_t i = 0; i < ABefore.FShots.size(); ++i) {
    const auto& shot = ABefore.FShots[i];
    // A box that went is made anew by the replay and placed by its rules;
    // one that stayed needs its place only when the change moved it.
    if (live.count(shot.Shape) && shot.Shape->Geometry() == shot.Geometry) continue;
    FPlaces.emplace_back(std::uint32_t(i), shot.Geometry);
  }
}

void TLNLayoutSnapshot::PutBack(TKRTBoxFlowDiagram& ADiagram, const TLNLayoutPatch& APatch) const {
  bool moved = false;
  if (FTaken && ADiagram.ClearCount() == FClearCount) {
    const auto live = LiveShapes(ADiagram);
    for (const TShot& shot : FShots) {
      if (!live.count(shot.Shape) || shot.Shape->Geometry() == shot.Geometry) continue;
      // Only boxes on the diagram are looked at: a box that went is not touched.
      const_cast<TKRTShape*>(shot.Shape)->SetGeometry(shot.Geometry);
      moved = true;
    }
  }
  moved |= APatch.Apply(ADiagram);
  if (moved) ADiagram.GeometryRestored();
}

bool TLNLayoutPatch::Apply(TKRTBoxFlowDiagram& ADiagram) const {
  if (!FValid || FPlaces.empty() || ADiagram.ClearCount() != FClearCount) return false;
  auto next = FPlaces.begin();
  std::uint32_t index = 0;
  EachInOrder(ADiagram, [&](TNode* n) {
    if (next != FPlaces.end() && next->first == index++) {
      n->Shape()->SetGeometry(next->second);
      ++next;
    }
  });
  return true;
}
