// Ownership of the forest, editing, selection and the settings that reach the boxes.
#include "KRTBoxFlowDiagram.h"

#include <algorithm>

#include "KRTDiagramAccessible.h"
#include "KRTText.h"

TKRTBoxFlowDiagram::TKRTBoxFlowDiagram(QWidget* parent)
    : QWidget(parent), TKRTControlHost(static_cast<QWidget&>(*this)) {
  // The panel's background is the button face; the diagram fills nothing itself.
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  setFocusPolicy(Qt::ClickFocus);
  KRTInstallDiagramAccessibility();
  FBoxHandlers.Click = [this](TKRTObject* s) { ShapeClick(s); };
  FBoxHandlers.DblClick = [this](TKRTObject* s) { DoOnDblClickShape(s); };
  FBoxHandlers.DragOver = [this](TKRTObject* s, TKRTObject* src, int x, int y, TKRTDragState st,
                                 bool& accept) { DoOnDragOverShape(s, src, x, y, st, accept); };
  FBoxHandlers.DragDrop = [this](TKRTObject* s, TKRTObject* src, int x, int y) {
    DoOnDragDropShape(s, src, x, y);
  };
  FBoxHandlers.CaptionChange = [this](TKRTObject* s) { ShapeCaptionChange(s); };
  FBoxHandlers.FontChange = [this](TKRTObject* s) {
    if (auto* l = Listener())
      if (const TNode* node = NodeOfShape(static_cast<TKRTShape*>(s))) l->BoxChanged(node);
  };
  FBoxHandlers.PaintCaption = [this](TKRTObject* s, TKRTCanvas& c, std::string& a) {
    ShapePaintCaption(s, c, a);
  };
  FBoxHandlers.Destroy = [this](TKRTObject* s) { NodeDestroy(s); };
}

void TKRTBoxFlowDiagram::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  KRTSelectionReached(*this);
}

TKRTBoxFlowDiagram::~TKRTBoxFlowDiagram() {
  if (FForestListener) FForestListener->DiagramDestroying();
  FForestListener = nullptr;
  // Nodes first, while the lists their NodeDestroy consults still exist.
  DestroyRoots();
}

TKRTBoxFlowDiagram::TResetNote::TResetNote(TKRTBoxFlowDiagram& ADiagram) : FDiagram(ADiagram) {
  if (FDiagram.FResetDepth++ == 0 && FDiagram.FForestListener) FDiagram.FForestListener->ForestResetting();
}

TKRTBoxFlowDiagram::TResetNote::~TResetNote() {
  if (--FDiagram.FResetDepth == 0 && FDiagram.FForestListener) FDiagram.FForestListener->ForestReset();
}

// ---------------------------------------------------------------------------
// Nodes and shapes

void TKRTBoxFlowDiagram::ApplyShapeSettings(TKRTShape* AShape) const {
  AShape->SetLineType(FShapeLineType);
  AShape->SetDragMode(FIsShapeDragDrop ? TKRTDragMode::Automatic : TKRTDragMode::Manual);
}

void TKRTBoxFlowDiagram::ConfigureShape(TKRTShape& AShape) const {
  AShape.SetFont(FFont);
  AShape.SetConstraints({FBoxShapeWidth, FBoxShapeHeight, 0, 0});
  AShape.SetBoxType(sbtBox);
  AShape.SetAutoSize(true);
  ApplyShapeSettings(&AShape);
}

TKRTShape* TKRTBoxFlowDiagram::CreateShape(const std::string& ACaption) {
  auto* shape = new TKRTShape();
  ConfigureShape(*shape);
  shape->SetCaption(ACaption);
  shape->OnClick = FBoxHandlers.Click;
  shape->OnDblClick = FBoxHandlers.DblClick;
  shape->OnDragOver = FBoxHandlers.DragOver;
  shape->OnDragDrop = FBoxHandlers.DragDrop;
  shape->OnCaptionChange = FBoxHandlers.CaptionChange;
  shape->OnPaintCaption = FBoxHandlers.PaintCaption;
  shape->OnFontChange = FBoxHandlers.FontChange;
  shape->SetParent(this);
  if (OnCreateShape) OnCreateShape(shape);
  return shape;
}

std::unique_ptr<TKRTBoxFlowDiagram::TNode> TKRTBoxFlowDiagram::CreateNode(const std::string& ACaption) {
  auto node = std::make_unique<TNode>();
  // Owned by the node from here on, so a throwing handler cannot leak it.
  node->SetShape(std::unique_ptr<TKRTShape>(CreateShape(ACaption)));
  node->OnDestroy = FBoxHandlers.Destroy;
  return node;
}

void TKRTBoxFlowDiagram::NodeDestroy(TKRTObject* Sender) {
  auto* node = static_cast<TNode*>(Sender);
  // A top-level node has already left Roots: only DestroyRoot destroys one.
  FFolded.erase(node);
  FPaintIndex.Forget(node);
  FSelection.erase(std::remove(FSelection.begin(), FSelection.end(), node), FSelection.end());
}

void TKRTBoxFlowDiagram::ShapeCaptionChange(TKRTObject* Sender) {
  GeometryChanged();  // branch texts, labels and jumps live in the captions
  TNode* node = NodeOfShape(static_cast<TKRTShape*>(Sender));
  if (node) FPaintIndex.CaptionChanged(node);
  RelayoutFrom(node);
  ApplyAutoSize();
  if (node && node == SelectedNode()) KRTSelectedCaptionChanged(*this);
  if (auto* l = Listener(); l && node) l->BoxChanged(node);
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::NodeOfShape(const TKRTShape* AShape) const {
  // Each box of this diagram is owned by its node, which it knows.
  return AShape && AShape->Parent() == this ? AShape->Node() : nullptr;
}

int TKRTBoxFlowDiagram::RootIndex(const TNode* ANode) const {
  for (size_t i = 0; i < FRoots.size(); ++i) {
    if (FRoots[i].get() == ANode) return int(i);
  }
  return -1;
}

void TKRTBoxFlowDiagram::AdoptRoot(TNode* ANode, size_t AIndex) {
  FPaintIndex.RootsChanged();
  TNode::NoteReshape();
  FRoots.insert(FRoots.begin() + std::ptrdiff_t(std::min(AIndex, FRoots.size())),
                std::unique_ptr<TNode>(ANode));
}

std::unique_ptr<TKRTBoxFlowDiagram::TNode> TKRTBoxFlowDiagram::ReleaseRoot(TNode* ANode) {
  const int i = RootIndex(ANode);
  if (i < 0) return nullptr;
  FPaintIndex.RootsChanged();
  TNode::NoteReshape();
  std::unique_ptr<TNode> node = std::move(FRoots[size_t(i)]);
  FRoots.erase(FRoots.begin() + i);
  return node;
}

void TKRTBoxFlowDiagram::DestroyRoot(TNode* ANode) { ReleaseRoot(ANode).reset(); }

void TKRTBoxFlowDiagram::DestroyRoots() {
  // From the last to the first, each taken off the end: no search, so a
  // million roots go in linear time.
  while (!FRoots.empty()) {
    std::unique_ptr<TNode> last = std::move(FRoots.back());
    FRoots.pop_back();
    last.reset();
  }
}

void TKRTBoxFlowDiagram::DoChange() {
  if (OnChange) OnChange(this);
}

void TKRTBoxFlowDiagram::FinishEdit() {
  // An edit can hang the selected box under a folded one (a drop): the
  // selection stays on show.
  if (!FSelection.empty()) UnfoldAbove(FSelection.front());
  ApplyAutoSize();
  DoChange();
  RepaintAll();
}

void TKRTBoxFlowDiagram::RepaintAll() {
  // Every caller changed the forest itself: connectors may join other boxes now.
  GeometryChanged();
  InvalidateRect(ShownArea());
}

// ---------------------------------------------------------------------------
// Editing

TKRTShape* TKRTBoxFlowDiagram::AddRoot() {
  std::unique_ptr<TNode> owned = CreateNode();
  TNode* node = owned.get();
  TKRTShape* shape = node->Shape();
  shape->SetBounds(FPaddingLeft, FPaddingTop, shape->Width(), shape->Height());
  const int row = ChildCountOf(nullptr);
  NoteChildrenChanging(nullptr, row, 0);
  FRoots.push_back(std::move(owned));
  NoteChildrenChanged(nullptr, row, 1);
  SelectNode(node);
  ApplyAutoSize();
  DoChange();
  return shape;
}

TKRTShape* TKRTBoxFlowDiagram::AddChild(TKRTShape* AParentShape) {
  TNode* child = AddChild(NodeOfShape(AParentShape));
  return child ? child->Shape() : nullptr;
}

void TKRTBoxFlowDiagram::FitCaseBoxesUpFrom(TNode* ANode) {
  // In a transition diagram a box's fit does not read its children: going
  // up, the next box can change only when the one below it did, or had
  // later siblings that layout may have moved, so the end of a long chain
  // is fitted in constant time. A PAD diagram fits every ancestor, which
  // also brings back to their children selection boxes that an earlier
  // edit left as they were.
  for (TNode* a = ANode; a; a = a->Parent()) {
    const QRect before = a->Shape()->BoundsRect();
    FitCaseBox(a);
    if (FDiagramType == bfdtTransitionDiagram && a->Shape()->BoundsRect() == before && !a->NextSibling()) break;
  }
}

// The editing operations need a box to work on; without one they do nothing.

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::AddChild(TNode* AParent) {
  if (!AParent) return nullptr;
  std::unique_ptr<TNode> owned = CreateNode();
  TNode* q = owned.release();  // the parent adopts it
  const int row = AParent->ChildCount();
  NoteChildrenChanging(AParent, row, 0);
  q->SetParent(AParent);
  NoteChildrenChanged(AParent, row, 1);
  RelayoutFrom(q);
  FitCaseBoxesUpFrom(AParent);
  SelectNode(q);
  FinishEdit();
  return q;
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::InsertParent(TNode* X) {
  if (!X) return nullptr;
  std::unique_ptr<TNode> owned = CreateNode();
  TNode* n = owned.get();
  TNode* const parent = X->Parent();
  int i = parent ? X->Index() : RootIndex(X);
  NoteChildrenChanging(parent, i, 1);
  if (TNode* p = parent) {
    owned.release();  // the parent adopts it
    n->SetParent(p);
    X->SetParent(n);
  } else {
    AdoptRoot(owned.release(), size_t(i));
    ReleaseRoot(X).release();  // n adopts it
    X->SetParent(n);
  }
  n->MoveTo(i);
  NoteChildrenChanged(parent, i, 1);
  MarkChanged(X);
  RelayoutFrom(n);
  SelectNode(n);
  FinishEdit();
  return n;
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::DeleteNode(TNode* X) {
  if (!X) return nullptr;
  // Children change parents: their connectors are redone wherever they land.
  for (int i = 0; i < X->ChildCount(); ++i) MarkChanged(X->GetChild(i));
  // The children go to the end of the list X leaves: that list changes from X on.
  if (TNode* p = X->Parent()) {
    TNode* r = X->ChildCount() > 0 ? X->GetChild(0) : p;
    const int i = X->Index();
    NoteChildrenChanging(p, i, p->ChildCount() - i);
    while (X->ChildCount() > 0) X->GetChild(0)->SetParent(p);
    p->DeleteChild(X);
    NoteChildrenChanged(p, i, p->ChildCount() - i);
    FitCaseBox(p);
    RelayoutFrom(p);
    FinishEdit();
    return r;
  }
  if (X->ChildCount() == 0) return X;
  TNode* f = X->GetChild(0);
  const int i = Listener() ? RootIndex(X) : 0;
  NoteChildrenChanging(nullptr, i, ChildCountOf(nullptr) - i);
  f->SetParent(nullptr);
  AdoptRoot(f, FRoots.size());
  while (X->ChildCount() > 0) X->GetChild(0)->SetParent(f);
  DestroyRoot(X);
  NoteChildrenChanged(nullptr, i, ChildCountOf(nullptr) - i);
  RelayoutFrom(f);
  FinishEdit();
  return f;
}

void TKRTBoxFlowDiagram::Clear() {
  DoHideInplaceEditor();
  const TResetNote reset(*this);
  DestroyRoots();
  ++FClearCount;
  // What comes next (a load) is indexed in one walk, not box by box.
  FPaintIndex.Invalidate();
  FinishEdit();
}

void TKRTBoxFlowDiagram::GeometryRestored() {
  ForgetLayouts();
  FPaintIndex.Invalidate();
  FinishEdit();
}

// ---------------------------------------------------------------------------
// Selection

void TKRTBoxFlowDiagram::SelectNode(TNode* ANode) {
  if (!ANode) return;
  // The selection is always on show.
  UnfoldAbove(ANode);
  const bool moved = SelectedNode() != ANode;
  for (TNode* n : FSelection) n->Shape()->Invalidate();
  FSelection.clear();
  AddToSelection(ANode);
  if (moved) KRTSelectionReached(*this);
  if (auto* l = Listener()) l->SelectionChanged();
  if (OnSelectShape) OnSelectShape(ANode->Shape());
}

void TKRTBoxFlowDiagram::AddToSelection(TNode* ANode) {
  if (std::find(FSelection.begin(), FSelection.end(), ANode) != FSelection.end()) return;
  FSelection.push_back(ANode);
  ANode->Shape()->Invalidate();
}

void TKRTBoxFlowDiagram::SelectShape(TKRTShape* AShape) { SelectNode(NodeOfShape(AShape)); }

void TKRTBoxFlowDiagram::SelectNodeShape(TNode* ANode) {
  if (ANode) SelectShape(ANode->Shape());
}

TKRTBoxFlowDiagram::TNode* TKRTBoxFlowDiagram::SelectedNode() const {
  return FSelection.empty() ? nullptr : FSelection.front();
}

bool TKRTBoxFlowDiagram::SelectedIsCase() const { return IsCaseNode(SelectedNode()); }

bool TKRTBoxFlowDiagram::IsCaseNode(const TNode* ANode) const {
  if (!ANode || FDiagramType != bfdtPAD) return false;
  return IsPadMode() ? FirstCaseLine(ANode->Caption()) != std::string::npos
                     : ANode->Caption().find("case") != std::string::npos;
}

int TKRTBoxFlowDiagram::CaseCount(const TNode* ANode) const {
  if (!ANode) return 0;
  if (IsPadMode()) return int(CaseLineTexts(ANode->Caption()).size());
  const std::string t = Trim(ANode->Caption());
  int count = 0;
  for (size_t at = t.find("case"); at != std::string::npos; at = t.find("case", at + 4)) ++count;
  return count;
}

bool TKRTBoxFlowDiagram::IsSelectedShape(const TKRTShape* AShape) const {
  for (const TNode* n : FSelection) {
    if (n->Shape() == AShape) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------
// Settings that reach the boxes

void TKRTBoxFlowDiagram::SetFont(const TKRTFont& f) {
  FFont = f;
  FPaintIndex.Invalidate();  // branch texts are bounded in this font
}

void TKRTBoxFlowDiagram::SetShapeLineType(TKRTShapeLineType t) {
  FShapeLineType = t;
  for (auto* c = FirstControl(); c; c = c->NextControl()) {
    ApplyShapeSettings(static_cast<TKRTShape*>(c));
  }
}

void TKRTBoxFlowDiagram::SetIsShapeDragDrop(bool v) {
  if (v == FIsShapeDragDrop) return;
  FIsShapeDragDrop = v;
  for (auto* c = FirstControl(); c; c = c->NextControl()) {
    ApplyShapeSettings(static_cast<TKRTShape*>(c));
  }
}
