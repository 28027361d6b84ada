// Automatic layout. Incremental by design: each operation re-places only the
// region it can affect, so positions depend on the history of edits.
#include <algorithm>
#include <climits>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTCaptionMarkup.h"
#include "KRTGeometry.h"
#include "KRTText.h"

void TKRTBoxFlowDiagram::PlaceNode(TNode* X) { PlaceNodeBelow(X, std::nullopt); }

bool TKRTBoxFlowDiagram::PlaceNodeBelow(TNode* X, std::optional<int> APriorBottom) {
  TKRTShape* s = X->Shape();
  // Most boxes a layout re-places only move: one already sized to its
  // caption with its outline would come out of the reshaping as it is.
  bool sized = s->IsSizedBox();
  if (!sized) {
    // A box that sizes itself to its caption replaces the height at once; a
    // first height of BoxShapeHeight would be written only to be overwritten.
    if (!s->AutoSize() || !s->IsShowCaption()) s->SetHeight(FBoxShapeHeight);
    s->SetBoxType(s->BoxType());
    sized = s->IsSizedBox();
  }
  const int h2 = s->Height() / 2;
  const bool xIsCase = s->BoxType() == sbtCase;
  // Summed in 64 bits; the box then clamps to the coordinate limit.
  qint64 left, top;
  if (TNode* p = X->PriorSibling()) {
    top = qint64(APriorBottom ? *APriorBottom : SubtreeBottom(p)) + FGap;
    left = p->Shape()->Left();
  } else if (TNode* q = X->Parent()) {
    const TKRTShape* qs = q->Shape();
    left = qint64(qs->Left()) + qs->Width() + FGap;
    if (qs->BoxType() == sbtCase) {
      top = xIsCase ? qs->Top() : qs->GetCasePoint(X->Index()).y() - h2;
    } else {
      top = xIsCase ? qs->Top() + h2 : qs->Top();
    }
  } else {
    left = FPaddingLeft;
    top = qint64(FPaddingTop) + (xIsCase ? FBoxShapeHeight / 2 : 0);
  }
  s->SetBounds(ClampCoord(left), ClampCoord(top), s->Width(), s->Height());
  return sized;
}

void TKRTBoxFlowDiagram::FitCaseBox(TNode* X) {
  if (!X || IsFittedBox(X)) return;
  const int n = X->ChildCount();
  FitCaseBoxTo(X, n > 0 ? X->GetChild(n - 1)->Shape()->GetCenterPoint().y() : 0);
}

bool TKRTBoxFlowDiagram::FitsAsSelectionBox(const TNode* X) const {
  return FDiagramType == bfdtPAD && X->ChildCount() > 1 && !IsLoopCaption(X->Caption()) &&
         (!IsPadMode() || FirstCaseLine(X->Caption()) != std::string::npos);
}

bool TKRTBoxFlowDiagram::IsFittedBox(const TNode* X) const {
  // Every ancestor of an added box is fitted again, a whole chain of them;
  // most are ordinary boxes already as the fit would leave them.
  return X->Shape()->IsSizedBox() && !FitsAsSelectionBox(X);
}

void TKRTBoxFlowDiagram::FitCaseBoxTo(TNode* X, int ALastChildCentreY) {
  if (IsFittedBox(X)) return;
  TKRTShape* s = X->Shape();
  if (!s->IsShowCaption()) s->SetHeight(FBoxShapeHeight);  // otherwise sized to the caption below
  s->SetAutoSize(true);
  s->SetBoxType(sbtBox);
  if (!FitsAsSelectionBox(X)) return;
  const int n = X->ChildCount();
  const int top = X->GetChild(0)->Shape()->GetCenterPoint().y();
  const qint64 bottom = qint64(ALastChildCentreY) + FLineWidth;
  int width = FBoxShapeWidth;
  if (IsPadMode()) {
    // As wide as the condition, which for code would be cut off at the usual width.
    const std::string& caption = X->Caption();
    const std::string condition = Trim(caption.substr(0, FirstCaseLine(caption)));
    width = std::max(width, s->WidthForText(condition));
  }
  s->SetBounds(s->Left(), top, width, ClampExtent(bottom - top));
  s->SetAutoSize(false);
  s->SetBoxType(sbtCase, n);
}

namespace {

int Bottom(const TKRTShape* s) { return s->Top() + s->Height(); }

}  // namespace

void TKRTBoxFlowDiagram::LayOutSubtree(TNode* Y) { LayOutSubtreeBelow(Y, std::nullopt); }

int TKRTBoxFlowDiagram::LayOutSubtreeBelow(TNode* Y, std::optional<int> APriorBottom) {
  // Depth first with an explicit stack: a node is placed before its children
  // and fitted after them. A finished subtree is final within the walk, so
  // its MaxBottom is collected on the way up and handed to its next sibling.
  if (const std::optional<int> moved = MoveLaidOutSubtree(Y, APriorBottom)) return *moved;
  struct Frame {
    TNode* node;
    int next;
    int prior;     // MaxBottom of the last finished child's subtree
    int children;  // the largest MaxBottom of the finished children's subtrees
    bool sized;    // sized to its caption when placed; laying out children keeps it so
  };
  std::vector<Frame> stack{{Y, 0, 0, INT_MIN, PlaceNodeBelow(Y, APriorBottom)}};
  const auto finished = [&](int lowest) {
    Frame& parent = stack.back();
    parent.prior = lowest;
    parent.children = std::max(parent.children, lowest);
  };
  for (;;) {
    Frame& f = stack.back();
    if (f.next < f.node->ChildCount()) {
      TNode* child = f.node->GetChild(f.next);
      const std::optional<int> prior = f.next > 0 ? std::optional<int>(f.prior) : std::nullopt;
      ++f.next;
      if (const std::optional<int> moved = MoveLaidOutSubtree(child, prior)) {
        finished(*moved);
      } else {
        stack.push_back({child, 0, 0, INT_MIN, PlaceNodeBelow(child, prior)});
      }
      continue;
    }
    // FitCaseBox, without asking again whether the box is sized.
    if (!f.sized || FitsAsSelectionBox(f.node)) FitCaseBox(f.node);
    FPaintIndex.SubtreeLaidOut(f.node);
    const int lowest = std::max(f.children, Bottom(f.node->Shape()));
    // The fit and every change below came before: what holds now, holds.
    if (FDiagramType == bfdtTransitionDiagram) f.node->LayoutState = {FLayoutGeneration, lowest};
    stack.pop_back();
    if (stack.empty()) return lowest;
    finished(lowest);
  }
}

bool TKRTBoxFlowDiagram::HoldsLayout(const TNode* X) const {
  // Only in a transition diagram does a subtree's layout depend on nothing
  // but its top box's place: a PAD walk also fits selection boxes again.
  return FDiagramType == bfdtTransitionDiagram && X->LayoutState.LaidOutIn == FLayoutGeneration;
}

int TKRTBoxFlowDiagram::SubtreeBottom(const TNode* X) const {
  // Subtrees that hold their layout know their lowest bottom: only what
  // changed since is walked (in a PAD diagram, where none holds, all of it).
  thread_local std::vector<const TNode*> stack;
  stack.assign(1, X);
  int bottom = INT_MIN;
  while (!stack.empty()) {
    const TNode* n = stack.back();
    stack.pop_back();
    if (HoldsLayout(n)) {
      bottom = std::max(bottom, n->LayoutState.Bottom);
      continue;
    }
    bottom = std::max(bottom, Bottom(n->Shape()));
    for (int i = 0; i < n->ChildCount(); ++i) stack.push_back(n->GetChild(i));
  }
  return bottom;
}

std::optional<int> TKRTBoxFlowDiagram::MoveLaidOutSubtree(TNode* X, std::optional<int> APriorBottom) {
  if (!HoldsLayout(X)) return std::nullopt;
  const TKRTShape* s = X->Shape();
  const QRect before = s->BoundsRect();
  const int bottom = X->LayoutState.Bottom;
  PlaceNodeBelow(X, APriorBottom);  // a move forgets the state: it is put back below
  const QRect after = s->BoundsRect();
  if (after.size() != before.size()) return std::nullopt;
  const QPoint delta = after.topLeft() - before.topLeft();
  if (!delta.isNull() && !ShiftDescendants(X, delta)) return std::nullopt;
  X->LayoutState = {FLayoutGeneration, bottom + delta.y()};
  return X->LayoutState.Bottom;
}

bool TKRTBoxFlowDiagram::ShiftDescendants(TNode* X, QPoint ADelta) {
  // One pass moves the boxes, their paint extents and kept bottoms, and
  // bounds where the boxes were; should the bounds leave the coordinate
  // range, a second pass takes everything back.
  qint64 left = KRT_MAX_COORD, top = KRT_MAX_COORD, right = -qint64(KRT_MAX_COORD), bottom = -qint64(KRT_MAX_COORD);
  const auto shiftAll = [&](QPoint d) {
    // Called for every moved subtree of a walk: the stack is kept between calls.
    thread_local std::vector<TNode*> stack;
    stack.clear();
    for (int i = X->ChildCount() - 1; i >= 0; --i) stack.push_back(X->GetChild(i));
    while (!stack.empty()) {
      TNode* n = stack.back();
      stack.pop_back();
      TKRTShape* s = n->Shape();
      left = std::min<qint64>(left, s->Left());
      top = std::min<qint64>(top, s->Top());
      right = std::max<qint64>(right, qint64(s->Left()) + s->Width());
      bottom = std::max<qint64>(bottom, qint64(s->Top()) + s->Height());
      s->ShiftBounds(d);
      n->PaintState.Extent.translate(d);
      n->LayoutState.Bottom += d.y();
      for (int i = n->ChildCount() - 1; i >= 0; --i) stack.push_back(n->GetChild(i));
    }
  };
  shiftAll(ADelta);
  if (right < left) return true;  // no descendants
  const auto within = [](qint64 v) { return v >= -KRT_MAX_COORD && v <= KRT_MAX_COORD; };
  if (!within(left + ADelta.x()) || !within(top + ADelta.y()) || !within(right + ADelta.x()) ||
      !within(bottom + ADelta.y())) {
    shiftAll(-ADelta);
    return false;
  }
  const QRect was(QPoint(int(left), int(top)), QPoint(int(right) - 1, int(bottom) - 1));
  ControlsShifted(was, was.translated(ADelta));
  return true;
}

int TKRTBoxFlowDiagram::LayOutChildren(TNode* AParent) {
  int lowest = INT_MIN, prior = 0;
  for (int i = 0; i < AParent->ChildCount(); ++i) {
    prior = LayOutSubtreeBelow(AParent->GetChild(i), i > 0 ? std::optional<int>(prior) : std::nullopt);
    lowest = std::max(lowest, prior);
  }
  return lowest;
}

void TKRTBoxFlowDiagram::LayOutFollowers(TNode* ANode, int ANodeBottom) {
  int prior = ANodeBottom;
  for (TNode* s = ANode->NextSibling(); s; s = s->NextSibling()) prior = LayOutSubtreeBelow(s, prior);
}

void TKRTBoxFlowDiagram::RelayoutFrom(TNode* X) {
  if (!X) return;
  PlaceNode(X);
  // X's MaxBottom is known once its children are laid out, before X is fitted.
  const int lowest = std::max(LayOutChildren(X), Bottom(X->Shape()));
  if (X->Parent()) LayOutFollowers(X, lowest);
  LayOutAfterSubtreeOf(X->Parent());
  FitCaseBox(X);
}

void TKRTBoxFlowDiagram::LayOutAfterSubtreeOf(TNode* ANode) {
  for (TNode* a = ANode ? ANode->NearestWithNextSibling() : nullptr; a;
       a = a->Parent() ? a->Parent()->NearestWithNextSibling() : nullptr) {
    TNode* n = a->NextSibling();
    PlaceNode(n);
    LayOutFollowers(n, std::max(LayOutChildren(n), Bottom(n->Shape())));
    FitCaseBox(n);
  }
}

void TKRTBoxFlowDiagram::ApplyAutoSize() {
  if (!FAutoSize) return;
  const QPoint extent = ControlsExtent();
  FExtent = QSize(ClampExtent(qint64(extent.x()) + FPaddingRight),
                  ClampExtent(qint64(extent.y()) + FPaddingBottom));
  if (OnExtentChange) {
    OnExtentChange();
  } else {
    resize(FExtent);
  }
}

void TKRTBoxFlowDiagram::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  ApplyAutoSize();
}

void TKRTBoxFlowDiagram::SetPadModeText(const std::string& AText) {
  if (AText == FPadMode) return;
  const bool relayout = AText.empty() != FPadMode.empty();
  FPadMode = AText;
  if (!relayout) return;
  ForgetLayouts();
  FPaintIndex.Invalidate();
  for (auto* c = FirstControl(); c; c = c->NextControl()) FitCaseBox(NodeOfShape(static_cast<TKRTShape*>(c)));
  for (size_t i = 0; i < FRoots.size(); ++i) RelayoutFrom(FRoots[i].get());
  RepaintAll();
}

void TKRTBoxFlowDiagram::SetDiagramType(TKRTBoxFlowDiagramType AType) {
  if (AType == FDiagramType) return;
  FDiagramType = AType;
  ForgetLayouts();
  FPaintIndex.Invalidate();  // every connector starts elsewhere
  // Creation order of the boxes: a fixed order, the same on every run.
  for (auto* c = FirstControl(); c; c = c->NextControl()) {
    FitCaseBox(NodeOfShape(static_cast<TKRTShape*>(c)));
  }
  if (FDiagramType == bfdtTransitionDiagram) {
    for (size_t i = 0; i < FRoots.size(); ++i) RelayoutFrom(FRoots[i].get());
  }
  RepaintAll();
}
