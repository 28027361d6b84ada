#include "KRTExtentCandidates.h"

#include <algorithm>

#include "KRTControl.h"

namespace {

int RightOf(const QRect& r) { return r.x() + r.width(); }
int BottomOf(const QRect& r) { return r.y() + r.height(); }

}  // namespace

void TKRTExtentCandidates::Drop() {
  FRight = TAxis();
  FBottom = TAxis();
  FGone.clear();
  FBuilt = false;
}

void TKRTExtentCandidates::Fill(TAxis& AAxis, std::vector<TEntry>& AAll, std::size_t AKeep) {
  const auto higher = [](const TEntry& a, const TEntry& b) { return a.Edge > b.Edge; };
  if (AAll.size() > AKeep) {
    std::nth_element(AAll.begin(), AAll.begin() + std::ptrdiff_t(AKeep), AAll.end(), higher);
    AAxis.Floor = std::max_element(AAll.begin() + std::ptrdiff_t(AKeep), AAll.end(), Lower)->Edge;
    AAll.resize(AKeep);
  }
  AAxis.Heap.assign(AAll.begin(), AAll.end());
  std::make_heap(AAxis.Heap.begin(), AAxis.Heap.end(), Lower);
}

void TKRTExtentCandidates::Rebuild(const TKRTGraphicControl* AFirst, int ACount) {
  Drop();
  // An eighth of the controls: the next count comes only after that many
  // have gone, so taking every control away one by one stays linear.
  const std::size_t keep = std::max<std::size_t>(256, std::size_t(ACount) / 8);
  std::vector<TEntry> right, bottom;
  right.reserve(std::size_t(ACount));
  bottom.reserve(std::size_t(ACount));
  for (const TKRTGraphicControl* c = AFirst; c; c = c->NextControl()) {
    right.push_back({RightOf(c->BoundsRect()), c->Serial(), c});
    bottom.push_back({BottomOf(c->BoundsRect()), c->Serial(), c});
  }
  Fill(FRight, right, keep);
  Fill(FBottom, bottom, keep);
  FCap = 2 * keep;
  FBuilt = true;
}

void TKRTExtentCandidates::File(TAxis& AAxis, const TEntry& AEntry) {
  // At or below the floor it is covered already, as every control without an entry.
  if (AEntry.Edge <= AAxis.Floor) return;
  AAxis.Heap.push_back(AEntry);
  std::push_heap(AAxis.Heap.begin(), AAxis.Heap.end(), Lower);
}

void TKRTExtentCandidates::Came(const TKRTGraphicControl& AControl) {
  if (!FBuilt) return;
  File(FRight, {RightOf(AControl.BoundsRect()), AControl.Serial(), &AControl});
  File(FBottom, {BottomOf(AControl.BoundsRect()), AControl.Serial(), &AControl});
  if (FRight.Heap.size() > FCap || FBottom.Heap.size() > FCap) Drop();
}

void TKRTExtentCandidates::EdgeRosePastBounds(TAxis& AAxis, int AEdge, int AKept,
                                              const TKRTGraphicControl& AControl) {
  TEntry entry{AEdge, AControl.Serial(), &AControl};
  if (AEdge >= AKept) {
    File(AAxis, entry);
    if (AAxis.Heap.size() > FCap) Drop();
    return;
  }
  if (AAxis.WaitingCount < kWaiting) {
    AAxis.Waiting[AAxis.WaitingCount++] = entry;
    if (AAxis.WaitingCount < kWaiting) return;
  } else {
    // Full: the nearer of it and the nearest waiting only bounds the rest.
    TEntry& nearest = AAxis.Waiting[AAxis.Nearest];
    if (entry.Edge <= nearest.Edge) {
      AAxis.Reached = std::max(AAxis.Reached, entry.Edge);
      return;
    }
    AAxis.Reached = std::max(AAxis.Reached, nearest.Edge);
    nearest = entry;
  }
  const auto begin = AAxis.Waiting.begin();
  AAxis.Nearest = std::size_t(std::min_element(begin, AAxis.Waiting.end(), Lower) - begin);
}

void TKRTExtentCandidates::FileWaiting(TAxis& AAxis) {
  for (std::size_t i = 0; i < AAxis.WaitingCount; ++i) {
    if (!FGone.count(AAxis.Waiting[i].Serial)) File(AAxis, AAxis.Waiting[i]);
  }
  AAxis.WaitingCount = 0;
}

void TKRTExtentCandidates::Gone(const TKRTGraphicControl& AControl) {
  if (!FBuilt) return;
  FGone.insert(AControl.Serial());
  // Mostly stale entries (a diagram cleared box by box): a new count is cheaper.
  if (FGone.size() > FRight.Heap.size() + FBottom.Heap.size()) Drop();
}

std::optional<int> TKRTExtentCandidates::Largest(TAxis& AAxis, TEdgeOf AEdgeOf) {
  std::vector<TEntry>& heap = AAxis.Heap;
  while (!heap.empty()) {
    const TEntry top = heap.front();
    if (FGone.count(top.Serial)) {
      std::pop_heap(heap.begin(), heap.end(), Lower);
      heap.pop_back();
      continue;
    }
    const int now = AEdgeOf(top.Control->BoundsRect());
    if (now != top.Edge) {
      // Moved since: filed again where it is now.
      std::pop_heap(heap.begin(), heap.end(), Lower);
      heap.back().Edge = now;
      std::push_heap(heap.begin(), heap.end(), Lower);
      continue;
    }
    // A control this far out holds the edge only if no other can be further.
    if (top.Edge >= std::max(AAxis.Floor, AAxis.Reached)) return top.Edge;
    return std::nullopt;
  }
  // Every control counted or filed has gone, and none moved unfiled: none is left.
  if (AAxis.Floor == INT_MIN && AAxis.Reached == INT_MIN) return INT_MIN;
  return std::nullopt;
}

std::optional<QPoint> TKRTExtentCandidates::Extent() {
  if (!FBuilt) return std::nullopt;
  FileWaiting(FRight);
  FileWaiting(FBottom);
  if (FRight.Heap.size() > FCap || FBottom.Heap.size() > FCap) {
    Drop();
    return std::nullopt;
  }
  const std::optional<int> right = Largest(FRight, RightOf);
  if (!right) return std::nullopt;
  const std::optional<int> bottom = Largest(FBottom, BottomOf);
  if (!bottom) return std::nullopt;
  return QPoint(std::max(0, *right), std::max(0, *bottom));
}
