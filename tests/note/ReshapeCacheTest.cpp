// Answers kept between questions (a box's path, the nearest ancestor with a
// later sibling, which layout asks for) are shortcuts only: after any edit,
// asked in any order, they are what a walk up from the box finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "ForestCheck.h"
#include "KRTBoxFlowDiagram.h"
#include "KRTScreenTransition.h"
#include "LMNodePath.h"

namespace {

using TNode = TKRTScreenTransition;

std::vector<int> WalkedPath(const TKRTBoxFlowDiagram& d, const TNode* n) {
  std::vector<int> path;
  for (; n->Parent(); n = n->Parent()) path.insert(path.begin(), n->Index());
  for (size_t i = 0; i < d.Roots().size(); ++i) {
    if (d.Roots()[i].get() == n) path.insert(path.begin(), int(i));
  }
  return path;
}

TNode* WalkedNearest(TNode* n) {
  while (n && !n->NextSibling()) n = n->Parent();
  return n;
}

TEST(ReshapeCache, AnswersAreWhatAWalkFindsAfterEveryEdit) {
  TKRTBoxFlowDiagram d;
  std::mt19937 random(31);
  TNode* last = d.NodeOfShape(d.AddRoot());
  TNode* asked = last;
  for (int step = 0; step < 1000; ++step) {
    std::vector<TNode*> nodes = ForestNodes(d);
    TNode* n = nodes[random() % nodes.size()];
    TNode* other = nodes[random() % nodes.size()];
    // Half the edits grow a chain at its end, where the kept answers serve.
    switch (random() % 10) {
      case 0: case 1: case 2: case 3: case 4: last = d.AddChild(last); break;
      case 5: last = d.AddChild(n); break;
      case 6: last = d.InsertParent(n); break;
      case 7:
        if (nodes.size() > 2 && n != last) d.DeleteNode(n);
        break;
      case 8:
        if (!other->IsInSubtreeOf(n) && n->Parent()) {
          d.SpliceMove(n, other, int(random() % (other->ChildCount() + 1)));
          d.FinishSplice();
        }
        break;
      default: last = d.NodeOfShape(d.AddRoot());
    }
    // Questions as edits ask them: the box asked before the edit (when it is
    // still there), then a child of the box asked last, the same box again,
    // or any other.
    nodes = ForestNodes(d);
    if (std::find(nodes.begin(), nodes.end(), asked) == nodes.end() || random() % 4 == 0) {
      asked = nodes[random() % nodes.size()];
    }
    for (int q = 0; q < 12; ++q) {
      SCOPED_TRACE("step " + std::to_string(step) + " question " + std::to_string(q));
      ASSERT_EQ(TLNNodePath::Of(d, asked).Indexes(), WalkedPath(d, asked));
      ASSERT_EQ(asked->NearestWithNextSibling(), WalkedNearest(asked));
      const unsigned next = random() % 4;
      if (next < 2 && asked->ChildCount() > 0) {
        asked = asked->GetChild(int(random() % asked->ChildCount()));
      } else if (next == 3) {
        asked = nodes[random() % nodes.size()];
      }
    }
  }
}

// Each kind of edit that moves a box among its siblings or gives it new
// ones, made right after the box was asked about.
TEST(ReshapeCache, EachKindOfReshapeIsSeen) {
  // The forest: r(a(a1), b(b1(b11)), c), then a second root s.
  struct TForest {
    TKRTBoxFlowDiagram D;
    TNode *R, *A, *A1, *B, *B1, *B11, *C, *S;
    TForest() {
      R = D.NodeOfShape(D.AddRoot());
      A = D.AddChild(R);
      A1 = D.AddChild(A);
      B = D.AddChild(R);
      B1 = D.AddChild(B);
      B11 = D.AddChild(B1);
      C = D.AddChild(R);
      S = D.NodeOfShape(D.AddRoot());
    }
  };
  const struct {
    const char* Name;
    TNode* TForest::*Asked;
    void (*Edit)(TForest&);
  } cases[] = {
      {"a prior sibling moves under a leaf", &TForest::B11,
       [](TForest& f) {
         f.D.SpliceMove(f.A, f.C, 0);
         f.D.FinishSplice();
       }},
      {"a prior sibling is deleted", &TForest::B11, [](TForest& f) { f.D.DeleteNode(f.A); }},
      {"the last child gains a next sibling", &TForest::C, [](TForest& f) { f.D.AddChild(f.R); }},
      {"a box moves in front of its siblings", &TForest::B11,
       [](TForest& f) {
         f.D.SpliceMove(f.C, f.R, 0);
         f.D.FinishSplice();
       }},
      {"a parent is put in between", &TForest::B11, [](TForest& f) { f.D.InsertParent(f.B); }},
      {"a root comes in front", &TForest::S, [](TForest& f) { f.D.InsertParent(f.R); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TForest f;
    TNode* asked = f.*(c.Asked);
    TLNNodePath::Of(f.D, asked);
    asked->NearestWithNextSibling();
    c.Edit(f);
    EXPECT_EQ(TLNNodePath::Of(f.D, asked).Indexes(), WalkedPath(f.D, asked));
    EXPECT_EQ(asked->NearestWithNextSibling(), WalkedNearest(asked));
    TNode* child = f.D.AddChild(asked);  // appended to a childless box: nothing reshaped
    EXPECT_EQ(TLNNodePath::Of(f.D, child).Indexes(), WalkedPath(f.D, child));
    EXPECT_EQ(child->NearestWithNextSibling(), WalkedNearest(child));
  }
}

}  // namespace
