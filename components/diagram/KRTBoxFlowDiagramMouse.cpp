// Clicks, drag and drop of boxes, and the hooks of the in-place caption editor.
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>

#include "KRTBoxFlowDiagram.h"

// ---------------------------------------------------------------------------
// Editor hooks

void TKRTBoxFlowDiagram::SetInplaceEditor(QWidget* AEditor) {
  if (FInplaceEditor && FInplaceEditor != AEditor && FInplaceEditor->parent() == this) {
    delete FInplaceEditor.data();
  }
  FInplaceEditor = AEditor;
  if (FInplaceEditor) FInplaceEditor->hide();
}

void TKRTBoxFlowDiagram::ShowInplaceEditor(TKRTShape* AShape) {
  if (!FEdited || !FInplaceEditor || !AShape) return;
  PlaceInplaceEditor(AShape);
  QWidget* editor = FInplaceEditor;
  editor->show();
  editor->raise();
  editor->setFocus();
  if (OnShowInplaceEditor) OnShowInplaceEditor(this);
}

void TKRTBoxFlowDiagram::PlaceInplaceEditor(TKRTShape* AShape) {
  QWidget* editor = FInplaceEditor;
  if (!editor || !AShape) return;
  // The editor may live in another widget (the scrolling view): bring the
  // box's rectangle into the editor's parent so it covers the box even when
  // the view is scrolled. It covers the box as the zoom shows it.
  QRect r = ContentToWidget(AShape->BoundsRect());
  if (QWidget* host = editor->parentWidget(); host && host != this) {
    r.moveTopLeft(host->mapFromGlobal(mapToGlobal(r.topLeft())));
  }
  editor->setGeometry(r);
}

void TKRTBoxFlowDiagram::EditNode(TNode* ANode) {
  if (ANode) ShowInplaceEditor(ANode->Shape());
}

// The editor's own shown or hidden state counts, not whether it is on screen:
// a diagram on a page that is not current still knows it is editing, and an
// editor hidden there stays hidden when the page comes up.
void TKRTBoxFlowDiagram::SetInplaceEditorVisible(bool AVisible) {
  if (FInplaceEditor && FInplaceEditor->isHidden() == AVisible) FInplaceEditor->setVisible(AVisible);
}

bool TKRTBoxFlowDiagram::IsInplaceEditing() const {
  return FEdited && FInplaceEditor && !FInplaceEditor->isHidden();
}

void TKRTBoxFlowDiagram::DoHideInplaceEditor() {
  if (OnHideInplaceEditor) OnHideInplaceEditor(this);
}

// ---------------------------------------------------------------------------
// Mouse

void TKRTBoxFlowDiagram::mousePressEvent(QMouseEvent* e) { HostMousePress(e); }
void TKRTBoxFlowDiagram::mouseMoveEvent(QMouseEvent* e) { HostMouseMove(e); }
void TKRTBoxFlowDiagram::mouseReleaseEvent(QMouseEvent* e) { HostMouseRelease(e); }
void TKRTBoxFlowDiagram::mouseDoubleClickEvent(QMouseEvent* e) { HostMouseDoubleClick(e); }
void TKRTBoxFlowDiagram::wheelEvent(QWheelEvent* e) { HostWheel(e); }

void TKRTBoxFlowDiagram::keyPressEvent(QKeyEvent* e) {
  if (!HostKeyPress(e)) QWidget::keyPressEvent(e);
}

void TKRTBoxFlowDiagram::HostClick() {
  if (OnClick) OnClick(this);
  DoHideInplaceEditor();
}

void TKRTBoxFlowDiagram::HostMouseWheel(QWheelEvent* e) {
  if (!OnMouseWheel) {
    e->ignore();
    return;
  }
  bool handled = false;
  OnMouseWheel(this, e->modifiers(), e->angleDelta().y(), WidgetToContent(e->position().toPoint()), handled);
  e->accept();
}

void TKRTBoxFlowDiagram::ShapeClick(TKRTObject* Sender) {
  DoHideInplaceEditor();
  SelectShape(static_cast<TKRTShape*>(Sender));
}

void TKRTBoxFlowDiagram::DoOnDblClickShape(TKRTObject* Sender) {
  auto* shape = static_cast<TKRTShape*>(Sender);
  DoHideInplaceEditor();
  SelectShape(shape);
  ShowInplaceEditor(shape);
}

// ---------------------------------------------------------------------------
// Drag and drop

// A box takes any other box; dropped on itself a box would stay as it is.
void TKRTBoxFlowDiagram::DoOnDragOverShape(TKRTObject* Sender, TKRTObject* Source, int, int,
                                           TKRTDragState, bool& Accept) {
  Accept = dynamic_cast<TKRTShape*>(Sender) && dynamic_cast<TKRTShape*>(Source) && Sender != Source;
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::DropTargetNode() const {
  return NodeOfShape(dynamic_cast<const TKRTShape*>(DropTarget()));
}

void TKRTBoxFlowDiagram::DoOnDragDropShape(TKRTObject* Sender, TKRTObject* Source, int, int) {
  auto* target = dynamic_cast<TKRTShape*>(Sender);
  auto* dragged = dynamic_cast<TKRTShape*>(Source);
  if (!target || !dragged || target == dragged) return;
  TNode* dn = NodeOfShape(dragged);
  TNode* tn = NodeOfShape(target);
  if (!dn || !tn) return;
  SetInplaceEditorVisible(false);
  DoHideInplaceEditor();
  if (OnShapeDropping) OnShapeDropping(dn, tn);
  DropNode(dn, tn);
  if (OnShapeDropped) OnShapeDropped(this);
}

// The lists a drop changes (the one the dragged box leaves, the target's, and
// where a rule re-hangs children, the end of the first) all lie in one run:
// the children of the lowest box above both, from the first on the way to
// either to the end. Answers that box (nullptr: the roots) and the run's start.
std::pair<const TKRTBoxFlowDiagram::TNode*, int> TKRTBoxFlowDiagram::DropScope(const TNode* dn,
                                                                              const TNode* tn) const {
  std::unordered_set<const TNode*> above;
  for (const TNode* a = dn->Parent(); a; a = a->Parent()) above.insert(a);
  const TNode* scope = tn;
  while (scope && !above.count(scope)) scope = scope->Parent();
  int first = ChildCountOf(scope);
  for (const TNode* x : {dn, tn}) {
    if (x == scope) continue;
    while (x->Parent() != scope) x = x->Parent();
    first = std::min(first, scope ? x->Index() : RootIndex(x));
  }
  return {scope, first};
}

void TKRTBoxFlowDiagram::DropNode(TNode* dn, TNode* tn) {
  const auto [scope, first] = Listener() ? DropScope(dn, tn) : std::pair<const TNode*, int>{};
  NoteChildrenChanging(scope, first, ChildCountOf(scope) - first);
  TNode* r = nullptr;
  TNode* s = nullptr;
  if (tn->IsInSubtreeOf(dn)) {
    if (dn->HasChild(tn)) {
      // The two swap levels.
      r = dn->Parent();
      if (TNode* p = dn->Parent()) {
        tn->SetParent(p);
      } else {
        tn->SetParent(nullptr);
        AdoptRoot(tn, size_t(RootIndex(dn)));
        r = tn;
        ReleaseRoot(dn).release();  // tn adopts it below
      }
      dn->SetParent(tn);
    } else {
      // The target lies deeper: the dragged box's children move up out of its way.
      r = dn->Parent();
      if (TNode* p = dn->Parent()) {
        while (dn->ChildCount() > 0) dn->GetChild(0)->SetParent(p);
      } else {
        ReleaseRoot(dn).release();  // tn adopts it below
        r = dn->GetChild(0);
        while (dn->ChildCount() > 0) {
          TNode* c = dn->GetChild(0);
          c->SetParent(nullptr);
          AdoptRoot(c, FRoots.size());
        }
        // Laying out from the first child alone misses a target under one of
        // the others: the dropped box would keep its old place at the padding
        // corner and the target its old outline.
        if (!tn->IsInSubtreeOf(r)) s = tn;
      }
      dn->SetParent(tn);
    }
  } else {
    r = tn->Parent() ? tn->Parent() : tn;
    s = dn->Parent();
    if (!dn->Parent()) ReleaseRoot(dn).release();  // tn adopts it below
    dn->SetParent(tn);
  }
  NoteChildrenChanged(scope, first, ChildCountOf(scope) - first);
  FitCaseBox(r);
  RelayoutFrom(r);
  FitCaseBox(s);
  RelayoutFrom(s);
  // Boxes changed parents, some perhaps without moving: a rare edit, indexed anew.
  FPaintIndex.Invalidate();
  FinishEdit();
}
