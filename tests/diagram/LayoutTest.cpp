// Automatic layout with the view's settings: boxes 100 by 100, gap 40,
// paddings 20, line width 1 and empty captions (which give 100 by 100 boxes).
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "DiagramFixture.h"

namespace {

using Node = TKRTScreenTransition;

QSize PanelSize(const TKRTBoxFlowDiagram& d) { return d.size(); }

// ---------------------------------------------------------------------------
// Transition diagrams

class TransitionLayout : public PaddedDiagram {
 protected:
  // A with children B and C, built by AddRoot and two AddChild of A.
  void BuildABC() {
    A = AddRoot();
    B = AddChild(A);
    C = AddChild(A);
  }
  Node *A = nullptr, *B = nullptr, *C = nullptr;
};

TEST_F(TransitionLayout, ParentWithTwoChildren) {
  BuildABC();
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(280, 280));
  for (Node* n : {A, B, C}) {
    EXPECT_EQ(n->Shape()->BoxType(), sbtBox);
    EXPECT_TRUE(n->Shape()->AutoSize());
  }
}

TEST_F(TransitionLayout, GrandchildAndThirdChild) {
  BuildABC();
  Node* E = AddChild(B);
  EXPECT_EQ(BoxOf(E), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(420, 280));
  Node* F = AddChild(A);
  EXPECT_EQ(BoxOf(F), QRect(160, 300, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(420, 420));
}

TEST_F(TransitionLayout, LaterSiblingGoesBelowTheWholeSubtree) {
  BuildABC();
  Node* E1 = AddChild(B);
  Node* E2 = AddChild(B);
  // E2 pushed the subtree of B down to 260: C follows it.
  EXPECT_EQ(BoxOf(E1), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(E2), QRect(300, 160, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 300, 100, 100));
  // A deeper change moves the followers of every ancestor.
  Node* G = AddChild(E2);
  Node* H = AddChild(E2);
  EXPECT_EQ(BoxOf(G), QRect(440, 160, 100, 100));
  EXPECT_EQ(BoxOf(H), QRect(440, 300, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 440, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
}

TEST_F(TransitionLayout, TwoTopLevelNodesOverlapAtTheCorner) {
  Node* first = AddRoot();
  Node* second = AddRoot();
  EXPECT_EQ(BoxOf(first), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(second), QRect(20, 20, 100, 100));
  D.RelayoutFrom(second);
  D.RelayoutFrom(first);
  EXPECT_EQ(BoxOf(first), BoxOf(second));
  EXPECT_EQ(PanelSize(D), QSize(140, 140));
}

TEST_F(TransitionLayout, EmptyDiagramIsPaddingSized) {
  TKRTBoxFlowDiagram d;
  d.SetPaddingRight(20);
  d.SetPaddingBottom(20);
  d.SetAutoSize(true);
  EXPECT_EQ(PanelSize(d), QSize(20, 20));

  BuildABC();
  D.Clear();
  EXPECT_EQ(PanelSize(D), QSize(20, 20));
}

TEST_F(TransitionLayout, GapAndPaddingsShowAtTheNextOperationOnly) {
  BuildABC();
  const Snapshot before = Take();
  D.SetGap(10);
  D.SetPaddingLeft(50);
  D.SetPaddingTop(50);
  D.SetPaddingRight(5);
  D.SetPaddingBottom(5);
  EXPECT_EQ(Take(), before);
  EXPECT_EQ(PanelSize(D), QSize(280, 280));

  // AddChild of B re-places B's subtree and B's followers, not A.
  Node* E = AddChild(B);
  EXPECT_EQ(BoxOf(E), QRect(270, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 130, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(375, 235));

  D.RelayoutFrom(A);
  EXPECT_EQ(BoxOf(A), QRect(50, 50, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(160, 50, 100, 100));
  EXPECT_EQ(BoxOf(E), QRect(270, 50, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
}

TEST_F(TransitionLayout, RelayoutOfTheRootPlacesEachSiblingBelowThePriorSubtree) {
  // R with a and b; a with a1 and a2; a1 with a11 and a12.
  Node* R = AddRoot();
  Node* a = AddChild(R);
  Node* a1 = AddChild(a);
  Node* a11 = AddChild(a1);
  Node* a12 = AddChild(a1);
  Node* a2 = AddChild(a);
  Node* b = AddChild(R);
  D.SetGap(10);
  D.RelayoutFrom(R);
  EXPECT_EQ(BoxOf(R), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(a), QRect(130, 20, 100, 100));
  EXPECT_EQ(BoxOf(a1), QRect(240, 20, 100, 100));
  EXPECT_EQ(BoxOf(a11), QRect(350, 20, 100, 100));
  EXPECT_EQ(BoxOf(a12), QRect(350, 130, 100, 100));
  EXPECT_EQ(BoxOf(a2), QRect(240, 240, 100, 100));  // below a12, the lowest of a1's subtree
  EXPECT_EQ(BoxOf(b), QRect(130, 350, 100, 100));   // below a2
}

TEST_F(TransitionLayout, CaptionChangeRelaysOutFromTheBox) {
  BuildABC();
  Node* E = AddChild(B);
  B->SetCaption("one\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix");
  const QFontMetrics fm(B->Shape()->Font().ToQFont());
  int widest = 0;
  for (const char* line : {"one", "two", "three", "four", "five", "six"})
    widest = std::max(widest, fm.horizontalAdvance(QString::fromLatin1(line)));
  const int width = std::max(100, widest + 36);
  const int height = std::max(100, 6 * fm.height() + 36);
  ASSERT_GT(height, 100);
  EXPECT_EQ(BoxOf(B), QRect(160, 20, width, height));
  EXPECT_EQ(BoxOf(E), QRect(160 + width + 40, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 20 + height + 40, 100, 100));
  EXPECT_EQ(PanelSize(D).height(), 20 + height + 40 + 100 + 20);
}

TEST_F(TransitionLayout, InsertParentOfAChild) {
  BuildABC();
  Node* E = AddChild(B);
  Node* N = D.InsertParent(B);
  EXPECT_EQ(A->GetChild(0), N);
  EXPECT_EQ(N->GetChild(0), B);
  EXPECT_EQ(D.SelectedNode(), N);
  EXPECT_EQ(BoxOf(N), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(E), QRect(440, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(560, 280));
}

TEST_F(TransitionLayout, InsertParentOfTheTopLevelNode) {
  BuildABC();
  Node* N = D.InsertParent(A);
  ASSERT_EQ(D.Roots().size(), 1u);
  EXPECT_EQ(D.Roots()[0].get(), N);
  EXPECT_EQ(BoxOf(N), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(300, 160, 100, 100));
}

TEST_F(TransitionLayout, DeleteNodeHangsItsChildrenAtTheEnd) {
  // R with a, b, c; b with x, y.
  Node* R = AddRoot();
  Node* a = AddChild(R);
  Node* b = AddChild(R);
  Node* x = AddChild(b);
  Node* y = AddChild(b);
  Node* c = AddChild(R);
  EXPECT_EQ(BoxOf(y), QRect(300, 300, 100, 100));
  EXPECT_EQ(BoxOf(c), QRect(160, 440, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(420, 560));

  EXPECT_EQ(D.DeleteNode(b), x);
  EXPECT_EQ(R->ChildCount(), 4);
  EXPECT_EQ(R->GetChild(1), c);
  EXPECT_EQ(BoxOf(a), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(c), QRect(160, 160, 100, 100));
  EXPECT_EQ(BoxOf(x), QRect(160, 300, 100, 100));
  EXPECT_EQ(BoxOf(y), QRect(160, 440, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(280, 560));

  // A selected leaf: its parent is answered, the selection is left empty
  // and the panel shrinks.
  D.SelectNode(y);
  EXPECT_EQ(D.DeleteNode(y), R);
  EXPECT_EQ(PanelSize(D), QSize(280, 420));
  EXPECT_TRUE(D.Selection().empty());
}

TEST_F(TransitionLayout, DeleteTopLevelNodeWithChildren) {
  Node* R = AddRoot();
  Node* x = AddChild(R);
  Node* y = AddChild(R);
  Node* z = AddChild(R);
  Node* x1 = AddChild(x);
  EXPECT_EQ(D.DeleteNode(R), x);
  ASSERT_EQ(D.Roots().size(), 1u);
  EXPECT_EQ(D.Roots()[0].get(), x);
  EXPECT_EQ(x->ChildCount(), 3);
  EXPECT_EQ(BoxOf(x), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(x1), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(y), QRect(160, 160, 100, 100));
  EXPECT_EQ(BoxOf(z), QRect(160, 300, 100, 100));
  // The last box cannot go.
  Node* only = AddRoot();
  D.DeleteNode(x1);
  D.DeleteNode(y);
  D.DeleteNode(z);
  EXPECT_EQ(D.DeleteNode(x), x);
  EXPECT_EQ(D.DeleteNode(only), only);
  EXPECT_EQ(D.ShapeCount(), 2);
}

// ---------------------------------------------------------------------------
// PAD diagrams

class PadLayout : public TransitionLayout {
 protected:
  PadLayout() { D.SetDiagramType(bfdtPAD); }

  static std::vector<QPoint> CasePoints(const Node* n) {
    std::vector<QPoint> points;
    for (int i = 0; i < n->Shape()->BoxCasePointCount(); ++i) points.push_back(n->Shape()->GetCasePoint(i));
    return points;
  }
  static bool IsCaseBox(const Node* n) { return n->Shape()->BoxType() == sbtCase; }
};

TEST_F(PadLayout, SecondChildMakesASelectionBox) {
  A = AddRoot();
  B = AddChild(A);
  EXPECT_FALSE(IsCaseBox(A));
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  C = AddChild(A);
  EXPECT_TRUE(IsCaseBox(A));
  EXPECT_FALSE(A->Shape()->AutoSize());
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 141));
  EXPECT_EQ(CasePoints(A), (std::vector<QPoint>{{86, 70}, {86, 210}}));
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(280, 280));
}

TEST_F(PadLayout, RelayoutOfTheSelectionBoxChangesNothing) {
  BuildABC();
  const Snapshot before = Take();
  D.RelayoutFrom(A);
  EXPECT_EQ(Take(), before);
}

TEST_F(PadLayout, ThirdChildStretchesTheBox) {
  BuildABC();
  Node* F = AddChild(A);
  EXPECT_EQ(BoxOf(F), QRect(160, 300, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 281));
  EXPECT_EQ(CasePoints(A), (std::vector<QPoint>{{86, 70}, {86, 210}, {86, 350}}));
}

TEST_F(PadLayout, TopLevelSelectionBoxIsPlacedHalfABoxLower) {
  BuildABC();
  D.SetPaddingTop(30);
  D.RelayoutFrom(A);
  // Placed at 30 + 50; the first child is centred on that line, and the fit
  // leaves the box there.
  EXPECT_EQ(BoxOf(A), QRect(20, 80, 100, 141));
  EXPECT_EQ(BoxOf(B), QRect(160, 30, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 170, 100, 100));
  EXPECT_EQ(CasePoints(A)[0].y(), B->Shape()->GetCenterPoint().y());
}

TEST_F(PadLayout, SelectionBoxUnderAnOrdinaryBox) {
  Node* R = AddRoot();
  A = AddChild(R);
  B = AddChild(A);
  C = AddChild(A);
  EXPECT_EQ(BoxOf(R), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(160, 70, 100, 141));
  EXPECT_EQ(BoxOf(B), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(300, 160, 100, 100));
  // Re-placed, the selection box goes half a box below its parent's top.
  const Snapshot before = Take();
  D.RelayoutFrom(R);
  EXPECT_EQ(Take(), before);
}

TEST_F(PadLayout, SelectionBoxInsideASelectionBox) {
  // A with B and C; B with x and y.
  A = AddRoot();
  B = AddChild(A);
  Node* x = AddChild(B);
  Node* y = AddChild(B);
  C = AddChild(A);
  EXPECT_EQ(BoxOf(B), QRect(160, 70, 100, 141));
  EXPECT_EQ(BoxOf(C), QRect(160, 300, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 140, 100, 211));
  D.RelayoutFrom(A);
  // B is placed at A's top, its first child on B's first case point.
  EXPECT_EQ(BoxOf(A), QRect(20, 140, 100, 211));
  EXPECT_EQ(BoxOf(B), QRect(160, 70, 100, 141));
  EXPECT_EQ(BoxOf(x), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(y), QRect(300, 160, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 300, 100, 100));
  EXPECT_EQ(CasePoints(A), (std::vector<QPoint>{{86, 140}, {86, 350}}));
}

TEST_F(PadLayout, AddChildRefitsEveryAncestor) {
  BuildABC();
  Node* x = AddChild(B);
  Node* y = AddChild(B);
  // B became a selection box, which moved its centre; A follows it.
  EXPECT_EQ(BoxOf(x), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(y), QRect(300, 160, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(160, 70, 100, 141));
  EXPECT_EQ(BoxOf(C), QRect(160, 300, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 140, 100, 211));
  EXPECT_EQ(CasePoints(A), (std::vector<QPoint>{{86, 140}, {86, 350}}));
}

TEST_F(PadLayout, FollowersGoBelowASelectionBoxBeforeItIsFitted) {
  // A wide line makes a fitted selection box reach below its last child.
  D.SetLineWidth(70);
  // R with A, N and M; A with a1; N with n1 and n2.
  Node* R = AddRoot();
  A = AddChild(R);
  Node* a1 = AddChild(A);
  Node* N = AddChild(R);
  Node* n1 = AddChild(N);
  Node* n2 = AddChild(N);
  Node* M = AddChild(R);
  EXPECT_EQ(BoxOf(N), QRect(160, 210, 100, 210));
  EXPECT_EQ(BoxOf(M), QRect(160, 460, 100, 100));  // below the fitted N
  EXPECT_EQ(BoxOf(R), QRect(20, 70, 100, 510));

  D.RelayoutFrom(a1);
  // N, the next sibling of a1's parent, is placed as a 100 high selection
  // box; M goes below n2 (350), not below the fitted N (370).
  EXPECT_EQ(BoxOf(a1), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(n1), QRect(300, 110, 100, 100));
  EXPECT_EQ(BoxOf(n2), QRect(300, 250, 100, 100));
  EXPECT_EQ(BoxOf(M), QRect(160, 390, 100, 100));
  EXPECT_EQ(BoxOf(N), QRect(160, 160, 100, 210));
  // Ancestors are neither re-placed nor refitted.
  EXPECT_EQ(BoxOf(R), QRect(20, 70, 100, 510));
}

TEST_F(PadLayout, LoopCaptions) {
  const struct {
    const char* Caption;
    bool Loop;
  } cases[] = {
      {"|", true},
      {"| repeat", true},
      {" \t\r\n|x", true},
      {"<L>|x", false},  // a label first: not a loop for layout
      {"x|", false},
      {"", false},
      {"\xE7\xB9\xB0|", false},
  };
  for (const auto& t : cases) EXPECT_EQ(IsLoopCaption(t.Caption), t.Loop) << t.Caption;
}

TEST_F(PadLayout, LoopBoxStaysOrdinary) {
  A = AddRoot();
  A->SetCaption("| repeat");
  B = AddChild(A);
  C = AddChild(A);
  Node* F = AddChild(A);
  EXPECT_FALSE(IsCaseBox(A));
  EXPECT_TRUE(A->Shape()->AutoSize());
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(BoxOf(F), QRect(160, 300, 100, 100));
}

TEST_F(PadLayout, LabelBeforeTheBarMakesASelectionBox) {
  A = AddRoot();
  A->SetCaption("<L>|x");
  B = AddChild(A);
  EXPECT_FALSE(IsCaseBox(A));
  C = AddChild(A);
  EXPECT_TRUE(IsCaseBox(A));
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 141));
}

TEST_F(PadLayout, CaptionTurningIntoALoopUndoesTheSelectionBox) {
  BuildABC();
  A->SetCaption("|");
  EXPECT_FALSE(IsCaseBox(A));
  // Re-placed while still a selection box, fitted as an ordinary one
  // afterwards: it keeps the selection box's top until the next placement.
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  A->SetCaption("cond");
  EXPECT_TRUE(IsCaseBox(A));
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 141));
}

TEST_F(PadLayout, DeletingTheSecondChildTurnsTheBoxBack) {
  BuildABC();
  EXPECT_EQ(D.DeleteNode(C), A);
  EXPECT_FALSE(IsCaseBox(A));
  EXPECT_TRUE(A->Shape()->AutoSize());
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  EXPECT_EQ(A->Shape()->OutlinePoints(), (std::vector<QPoint>{{0, 0}, {99, 0}, {99, 99}, {0, 99}}));
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(PanelSize(D), QSize(280, 140));
}

TEST_F(PadLayout, DeletingTheSecondChildOfAWideCaptionBox) {
  A = AddRoot();
  A->SetCaption("a condition wider than a box of one hundred pixels");
  const QRect ordinary = BoxOf(A);
  ASSERT_GT(ordinary.width(), 100);
  B = AddChild(A);
  C = AddChild(A);
  EXPECT_EQ(BoxOf(A).width(), 100);
  D.DeleteNode(C);
  // Back to the size of its caption.
  EXPECT_EQ(BoxOf(A), ordinary);
  EXPECT_EQ(BoxOf(B).left(), ordinary.right() + 1 + 40);
}

TEST_F(PadLayout, DeletingAMiddleChildRefitsTheBox) {
  BuildABC();
  Node* F = AddChild(A);
  D.DeleteNode(C);
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(F), QRect(160, 160, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 141));
  EXPECT_EQ(CasePoints(A), (std::vector<QPoint>{{86, 70}, {86, 210}}));
}

TEST_F(PadLayout, InsertParentUnderASelectionBox) {
  BuildABC();
  Node* N = D.InsertParent(B);
  // N takes B's place on the first case point; A is not refitted.
  EXPECT_EQ(BoxOf(N), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 141));
  EXPECT_FALSE(IsCaseBox(N));
}

// ---------------------------------------------------------------------------
// Switching the diagram type

TEST_F(TransitionLayout, SwitchingToPadChangesOnlyBoxesWithTwoChildren) {
  BuildABC();
  Node* E = AddChild(B);
  D.SetDiagramType(bfdtPAD);
  EXPECT_EQ(BoxOf(A), QRect(20, 70, 100, 141));
  EXPECT_EQ(A->Shape()->BoxType(), sbtCase);
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(B->Shape()->BoxType(), sbtBox);
  EXPECT_EQ(BoxOf(C), QRect(160, 160, 100, 100));
  EXPECT_EQ(BoxOf(E), QRect(300, 20, 100, 100));

  D.SetDiagramType(bfdtTransitionDiagram);
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  EXPECT_EQ(A->Shape()->BoxType(), sbtBox);
  EXPECT_TRUE(A->Shape()->AutoSize());
}

TEST_F(PadLayout, SwitchingBackLaysEveryTreeOutAgain) {
  // Two trees: A with B (which has x and y) and C; and a second root S with T.
  A = AddRoot();
  B = AddChild(A);
  Node* x = AddChild(B);
  Node* y = AddChild(B);
  C = AddChild(A);
  Node* S = AddRoot();
  Node* T = AddChild(S);
  D.RelayoutFrom(A);
  EXPECT_EQ(BoxOf(A), QRect(20, 140, 100, 211));
  const QRect tBefore = BoxOf(T);

  D.SetDiagramType(bfdtTransitionDiagram);
  EXPECT_EQ(BoxOf(A), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(B), QRect(160, 20, 100, 100));
  EXPECT_EQ(BoxOf(x), QRect(300, 20, 100, 100));
  EXPECT_EQ(BoxOf(y), QRect(300, 160, 100, 100));
  EXPECT_EQ(BoxOf(C), QRect(160, 300, 100, 100));
  EXPECT_EQ(BoxOf(S), QRect(20, 20, 100, 100));
  EXPECT_EQ(BoxOf(T), tBefore);
  for (auto* c = D.FirstControl(); c; c = c->NextControl()) {
    EXPECT_EQ(static_cast<TKRTShape*>(c)->BoxType(), sbtBox);
  }
}

TEST_F(TransitionLayout, SwitchingToTheSameTypeDoesNothing) {
  A = AddRoot();
  B = AddChild(A);
  C = AddChild(A);
  A->Shape()->SetBounds(0, 0, 100, 100);  // somewhere no layout would put it
  D.SetDiagramType(bfdtTransitionDiagram);
  EXPECT_EQ(BoxOf(A), QRect(0, 0, 100, 100));
}

// ---------------------------------------------------------------------------
// Depth

TEST(LayoutDepth, ChainOfTenThousandLevels) {
  constexpr int kDepth = 10000;
  auto d = std::make_unique<TKRTBoxFlowDiagram>();
  d->SetPaddingLeft(20);
  d->SetPaddingTop(20);
  TKRTScreenTransition* root = d->NodeOfShape(d->AddRoot());
  TKRTScreenTransition* last = root;
  for (int i = 1; i < kDepth; ++i) last = d->AddChild(last);
  EXPECT_EQ(BoxOf(last), QRect(20 + 140 * (kDepth - 1), 20, 100, 100));
  EXPECT_EQ(root->MaxBottom(), 120);
  EXPECT_TRUE(last->IsInSubtreeOf(root));

  d->SetGap(10);
  d->RelayoutFrom(root);
  EXPECT_EQ(BoxOf(last), QRect(20 + 110 * (kDepth - 1), 20, 100, 100));

  d.reset();
}

}  // namespace
