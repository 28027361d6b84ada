// Automatic layout. Incremental by design: each operation re-places only the
// region it can affect, so positions depend on the history of edits.
#include <utility>
#include <vector>

#include "KRTBoxFlowDiagram.h"
#include "KRTText.h"

bool TKRTBoxFlowDiagram::IsLoopCaption(const std::string& ACaption) {
  const std::string t = Trim(ACaption);
  return !t.empty() && t[0] == '|';
}

// Works from neighbours that are already in place: the prior sibling if there is one, else the
// parent. So a parent goes before its children, and a sibling's subtree must be finished before
// the next sibling.
void TKRTBoxFlowDiagram::PlaceNode(TNode* X) {
  TKRTShape* s = X->Shape();
  s->SetHeight(FBoxShapeHeight);
  s->SetBoxType(s->BoxType());
  const int h2 = s->Height() / 2;
  const bool xIsCase = s->BoxType() == sbtCase;
  int left, top;
  if (TNode* p = X->PriorSibling()) {
    top = p->MaxBottom() + FGap;
    left = p->Shape()->Left();
  } else if (TNode* q = X->Parent()) {
    const TKRTShape* qs = q->Shape();
    left = qs->Left() + qs->Width() + FGap;
    if (qs->BoxType() == sbtCase) {
      top = xIsCase ? qs->Top() : qs->GetCasePoint(X->Index()).y() - h2;
    } else {
      // A case box starts half a box lower than a plain one, because FitCaseBox puts its top at
      // the centre of its first child. With h2 = 20 and a parent at 100, a plain child goes to 100
      // and a case child to 120.
      top = xIsCase ? qs->Top() + h2 : qs->Top();
    }
  } else {
    left = FPaddingLeft;
    top = FPaddingTop + (xIsCase ? FBoxShapeHeight / 2 : 0);
  }
  s->SetBounds(left, top, s->Width(), s->Height());
}

// Turns the box back into a plain one first, so it also shrinks when it has lost children or the
// diagram type has changed. The children must be in place, as their centres give the new bounds:
// centres at 30 and 130 with a line width of 1 give top 30 and height 101.
void TKRTBoxFlowDiagram::FitCaseBox(TNode* X) {
  if (!X) return;
  TKRTShape* s = X->Shape();
  s->SetHeight(FBoxShapeHeight);
  s->SetAutoSize(true);
  s->SetBoxType(sbtBox);
  if (FDiagramType != bfdtPAD || IsLoopCaption(X->Caption())) return;
  const int n = X->ChildCount();
  if (n <= 1) return;
  const int top = X->GetChild(0)->Shape()->GetCenterPoint().y();
  const int bottom = X->GetChild(n - 1)->Shape()->GetCenterPoint().y() + FLineWidth;
  s->SetBounds(s->Left(), top, FBoxShapeWidth, bottom - top);
  s->SetAutoSize(false);
  s->SetBoxType(sbtCase, n);
}

void TKRTBoxFlowDiagram::LayOutSubtree(TNode* Y) {
  // Depth first with an explicit stack: a node is placed before its children
  // and fitted after them, at any depth.
  PlaceNode(Y);
  std::vector<std::pair<TNode*, int>> stack{{Y, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next < node->ChildCount()) {
      TNode* child = node->GetChild(next++);
      PlaceNode(child);
      // Adding to the vector can move its elements, so node and next must not be used after this.
      stack.emplace_back(child, 0);
    } else {
      FitCaseBox(node);
      stack.pop_back();
    }
  }
}

void TKRTBoxFlowDiagram::RelayoutFrom(TNode* X) {
  if (!X) return;
  PlaceNode(X);
  for (int i = 0; i < X->ChildCount(); ++i) LayOutSubtree(X->GetChild(i));
  if (X->Parent()) {
    // Their tops depend on how far down X's subtree reaches, so they are redone in order.
    for (TNode* s = X->NextSibling(); s; s = s->NextSibling()) LayOutSubtree(s);
  }
  // What follows an ancestor hangs on the ancestor's bottom and moves as well. An ancestor without
  // a later sibling is passed over, but the climb goes on to the root.
  for (TNode* a = X->Parent(); a; a = a->Parent()) {
    TNode* n = a->NextSibling();
    if (!n) continue;
    PlaceNode(n);
    for (int i = 0; i < n->ChildCount(); ++i) LayOutSubtree(n->GetChild(i));
    for (TNode* s = n->NextSibling(); s; s = s->NextSibling()) LayOutSubtree(s);
    FitCaseBox(n);
  }
  FitCaseBox(X);
}

void TKRTBoxFlowDiagram::ApplyAutoSize() {
  if (!FAutoSize) return;
  const QPoint extent = ControlsExtent();
  resize(extent.x() + FPaddingRight, extent.y() + FPaddingBottom);
}

void TKRTBoxFlowDiagram::SetAutoSize(bool v) {
  if (v == FAutoSize) return;
  FAutoSize = v;
  // Turning it on resizes at once; turning it off leaves the size as it is.
  ApplyAutoSize();
}

void TKRTBoxFlowDiagram::SetDiagramType(TKRTBoxFlowDiagramType AType) {
  if (AType == FDiagramType) return;
  FDiagramType = AType;
  // Creation order of the boxes: a fixed order, the same on every run.
  for (auto* c = FirstControl(); c; c = c->NextControl()) {
    FitCaseBox(NodeOfShape(static_cast<TKRTShape*>(c)));
  }
  if (FDiagramType == bfdtTransitionDiagram) {
    // Outside PAD mode FitCaseBox has just made the boxes plain, so placing them again drops the
    // half-box offset of case boxes.
    for (size_t i = 0; i < FRoots.size(); ++i) RelayoutFrom(FRoots[i].get());
  }
  RepaintAll();
}
