#include "LMShapeSteps.h"

namespace LNShapeSteps {

namespace {

using TPath = std::vector<int>;

TPath Child(TPath APath, int AIndex) {
  APath.push_back(AIndex);
  return APath;
}

TPath Parent(TPath APath) {
  APath.pop_back();
  return APath;
}

TPath Join(TPath AHead, const TPath& ATail) {
  AHead.insert(AHead.end(), ATail.begin(), ATail.end());
  return AHead;
}

void Move(TLNDiagramEdit& AEdit, const TPath& AFrom, const TPath& ATo) {
  AEdit.Add(LNDiagramOps::TMove{TLNNodePath(AFrom), TLNNodePath(ATo)});
}

// The path APath names once the box at ARemoved has left the forest.
TPath WithoutBox(TPath APath, const TPath& ARemoved) {
  const std::size_t k = ARemoved.size() - 1;
  if (APath.size() > k && std::equal(ARemoved.begin(), ARemoved.begin() + std::ptrdiff_t(k), APath.begin()) &&
      APath[k] > ARemoved[k])
    --APath[k];
  return APath;
}

int RootCount(const TLNDiagramEdit& AEdit) { return int(AEdit.Diagram().Roots().size()); }

// The moves a drop of D on T (at paths d and t) amounts to, in order.
template <typename TMoveTo>
void PlanDropMoves(const TLNDiagramEdit& AEdit, TNode* D, TNode* T, const TPath& d, const TPath& t,
                   const TMoveTo& AMove) {
  const int cT = T->ChildCount();
  if (!T->IsInSubtreeOf(D)) {
    // D with its subtree becomes T's last child.
    AMove(d, Child(WithoutBox(t, d), cT));
    return;
  }
  const TNode* p = D->Parent();
  const int i = d.back();
  const TPath q = Parent(d);
  // Where D's children go: the end of D's parent's children, or the roots.
  const int end = p ? p->ChildCount() : RootCount(AEdit);
  if (D->HasChild(T)) {
    // The two swap levels: T goes before D (root) or last under D's parent.
    const int j = T->Index();
    if (p) {
      AMove(Child(d, j), Child(q, end));
      AMove(d, Child(Child(q, end - 1), cT));
    } else {
      AMove(Child(d, j), {i});
      AMove({i + 1}, {i, cT});
    }
    return;
  }
  // T lies deeper, under D's child a: D's children move up out of its way,
  // then D, without children, becomes T's last child.
  const int k = D->ChildCount();
  const int a = t[d.size()];
  const TPath rest(t.begin() + std::ptrdiff_t(d.size()) + 1, t.end());
  for (int m = 0; m < k; ++m) AMove(Child(d, 0), Child(q, end + m));
  AMove(d, Child(Join(Child(q, end + a - 1), rest), cT));
}

}  // namespace

TNode* AddChildren(TLNDiagramEdit& AEdit, TNode* AParent, int ACount) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  TNode* first = nullptr;
  for (int i = 0; i < ACount; ++i) {
    TNode* q = D.AddChild(AParent);
    if (!first) first = q;
    AEdit.Add(LNDiagramOps::TTree{AEdit.PathOf(q), LeafText(*q), true});
  }
  return first;
}

TNode* InsertParent(TLNDiagramEdit& AEdit, TNode* X) {
  TNode* n = AEdit.Diagram().InsertParent(X);
  const TLNNodePath at = AEdit.PathOf(n);
  TPath xBefore = at.Indexes();
  ++xBefore.back();
  AEdit.Add(LNDiagramOps::TTree{at, LeafText(*n), true});
  Move(AEdit, xBefore, Child(at.Indexes(), 0));
  return n;
}

TNode* DeleteNode(TLNDiagramEdit& AEdit, TNode* X) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  const int k = X->ChildCount();
  if (!X->Parent() && k == 0) return D.DeleteNode(X);  // the lone root stays
  const TPath x = AEdit.PathOf(X).Indexes();
  const std::string leaf = LeafText(*X);
  if (TNode* p = X->Parent()) {
    // The children go to the end of the parent's children, then the box goes.
    const int cp = p->ChildCount();
    for (int j = 0; j < k; ++j) Move(AEdit, Child(x, 0), Child(Parent(x), cp + j));
  } else {
    // The first child becomes the last root and takes the other children.
    const int roots = RootCount(AEdit);
    const int kf = X->GetChild(0)->ChildCount();
    Move(AEdit, Child(x, 0), {roots});
    for (int j = 1; j < k; ++j) Move(AEdit, Child(x, 0), {roots, kf + j - 1});
  }
  AEdit.Add(LNDiagramOps::TTree{TLNNodePath(x), leaf, false});
  return D.DeleteNode(X);
}

TNode* DeleteSubtree(TLNDiagramEdit& AEdit, TNode* X) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  const TLNNodePath at = AEdit.PathOf(X);
  TNode* next = X->Parent();
  if (!next) {
    const auto& roots = D.Roots();
    if (roots.size() < 2) return nullptr;
    const std::size_t i = std::size_t(at.Indexes().front());
    next = (i + 1 < roots.size() ? roots[i + 1] : roots[i - 1]).get();
  }
  std::string text;
  X->AppendJSONText(text);
  AEdit.Add(LNDiagramOps::TTree{at, std::move(text), false});
  D.SpliceDelete(X);
  D.FinishSplice();
  return next;
}

bool MoveAmongSiblings(TLNDiagramEdit& AEdit, TNode* X, int AStep) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  TNode* p = X->Parent();
  const TPath x = AEdit.PathOf(X).Indexes();
  const long long to = static_cast<long long>(x.back()) + AStep;
  if (to < 0 || to >= (p ? p->ChildCount() : RootCount(AEdit))) return false;
  TPath there = x;
  there.back() = static_cast<int>(to);
  Move(AEdit, x, there);
  D.SpliceMove(X, p, there.back());
  D.FinishSplice();
  return true;
}

void SetCaption(TLNDiagramEdit& AEdit, TNode* N, const std::string& ACaption) {
  if (N->Caption() == ACaption) return;
  AEdit.Add(LNDiagramOps::TCaption{AEdit.PathOf(N), N->Caption(), ACaption});
  N->SetCaption(ACaption);
}

std::size_t CaptionGrowth(const TNode* N, const std::string& ACaption) {
  const std::size_t before = JsonEscapedSize(N->Caption());
  const std::size_t after = JsonEscapedSize(ACaption);
  return after > before ? after - before : 0;
}

void SetFont(TLNDiagramEdit& AEdit, TNode* N, const TKRTFont& AFont) {
  if (N->Shape()->Font() == AFont) return;
  AEdit.Add(LNDiagramOps::TFont{AEdit.PathOf(N), N->Shape()->Font(), AFont});
  N->Shape()->SetFont(AFont);
}

void SetDiagramType(TLNDiagramEdit& AEdit, TKRTBoxFlowDiagramType AType) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  if (D.DiagramType() == AType) return;
  AEdit.Add(LNDiagramOps::TType{D.DiagramType(), AType});
  D.SetDiagramType(AType);
}

void SetPadMode(TLNDiagramEdit& AEdit, const std::string& AText) {
  TKRTBoxFlowDiagram& D = AEdit.Diagram();
  if (D.PadModeText() == AText) return;
  AEdit.Add(LNDiagramOps::TPadMode{D.PadModeText(), AText});
  D.SetPadModeText(AText);
}

void PlanDrop(TLNDiagramEdit& AEdit, TNode* D, TNode* T) {
  if (!D || !T || D == T || D->Parent() == T) return;  // nothing moves
  const TPath d = AEdit.PathOf(D).Indexes();
  const TPath t = AEdit.PathOf(T).Indexes();
  LNDiagramOps::TDrop drop{TLNNodePath(d), TLNNodePath(t), {}};
  const auto move = [&drop](const TPath& AFrom, const TPath& ATo) {
    drop.Moves.push_back({TLNNodePath(AFrom), TLNNodePath(ATo)});
  };
  PlanDropMoves(AEdit, D, T, d, t, move);
  AEdit.Add(std::move(drop));
}

}  // namespace LNShapeSteps
