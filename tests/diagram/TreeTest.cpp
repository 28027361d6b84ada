// Tree nodes on their own, without a diagram: each node gets a bare box whose
// caption serves as the node's name.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "DiagramFixture.h"
#include "KRTScreenTransition.h"
#include "KRTShape.h"

namespace {

using Node = TKRTScreenTransition;

std::unique_ptr<Node> NewNode(const std::string& name) {
  auto n = std::make_unique<Node>();
  n->SetShape(std::make_unique<TKRTShape>());
  n->SetCaption(name);
  return n;
}

// A new node appended under the parent, which owns it from then on.
Node* AddTo(Node* parent, const std::string& name) {
  Node* n = NewNode(name).release();
  n->SetParent(parent);
  return n;
}

// The children's names in order, e.g. "a,b,c"; also checks that every child
// knows its parent and its place, since the names alone would not show that.
std::string Children(const Node* p) {
  std::string s;
  for (int i = 0; i < p->ChildCount(); ++i) {
    const Node* c = p->GetChild(i);
    EXPECT_EQ(c->Parent(), p) << c->Caption();
    EXPECT_EQ(c->Index(), i) << c->Caption();
    if (i > 0) s += ",";
    s += c->Caption();
  }
  return s;
}

// p with children a, b, c; q with child x.
class Tree : public ::testing::Test {
 protected:
  Tree() {
    a = AddTo(p.get(), "a");
    b = AddTo(p.get(), "b");
    c = AddTo(p.get(), "c");
    x = AddTo(q.get(), "x");
  }
  std::unique_ptr<Node> p = NewNode("p");
  std::unique_ptr<Node> q = NewNode("q");
  Node *a, *b, *c, *x;
};

TEST_F(Tree, CaptionLivesInTheShape) {
  EXPECT_EQ(b->Shape()->Caption(), "b");
  b->Shape()->SetCaption("B\r\n");
  EXPECT_EQ(b->Caption(), "B\r\n");  // stored as written, not trimmed
}

TEST_F(Tree, GetChildOutOfRangeGivesNone) {
  for (int index : {-1, 3, INT_MIN, INT_MAX}) {
    EXPECT_EQ(p->GetChild(index), nullptr) << index;
  }
  for (int index : {-1, 0, 1}) EXPECT_EQ(a->GetChild(index), nullptr) << "leaf, " << index;
  EXPECT_EQ(p->GetChild(0), a);
  EXPECT_EQ(p->GetChild(2), c);
}

TEST_F(Tree, TopLevelNodeHasNoIndexAndNoSiblings) {
  EXPECT_EQ(p->Parent(), nullptr);
  EXPECT_EQ(p->Index(), -1);
  EXPECT_EQ(p->NextSibling(), nullptr);
  EXPECT_EQ(p->PriorSibling(), nullptr);
  for (int offset : {-2, -1, 0, 1, 2, INT_MIN, INT_MAX}) {
    EXPECT_EQ(p->GetSibling(offset), nullptr) << offset;
  }
}

TEST_F(Tree, SiblingsStayWithinTheParentAndNeverWrap) {
  const struct {
    int Offset;
    Node* Expected;
  } cases[] = {
      {-2, nullptr}, {-1, a}, {0, b}, {1, c}, {2, nullptr}, {INT_MIN, nullptr}, {INT_MAX, nullptr},
  };
  for (const auto& t : cases) EXPECT_EQ(b->GetSibling(t.Offset), t.Expected) << t.Offset;
  EXPECT_EQ(a->PriorSibling(), nullptr);
  EXPECT_EQ(a->NextSibling(), b);
  EXPECT_EQ(c->PriorSibling(), b);
  EXPECT_EQ(c->NextSibling(), nullptr);
}

TEST_F(Tree, SetParentToTheCurrentParentKeepsThePlace) {
  b->SetParent(p.get());
  EXPECT_EQ(Children(p.get()), "a,b,c");
  // A parentless node told to stay parentless is left alone as well.
  q->SetParent(nullptr);
  EXPECT_EQ(q->Parent(), nullptr);
  EXPECT_EQ(Children(q.get()), "x");
}

TEST_F(Tree, SetParentToAnotherNodeAppendsAndKeepsTheOldOrder) {
  b->SetParent(q.get());
  EXPECT_EQ(Children(p.get()), "a,c");
  EXPECT_EQ(Children(q.get()), "x,b");
  // The moved node takes its subtree along.
  AddTo(b, "b1");
  a->SetParent(b);
  EXPECT_EQ(Children(p.get()), "c");
  EXPECT_EQ(Children(b), "b1,a");
  EXPECT_TRUE(a->IsInSubtreeOf(q.get()));
}

TEST_F(Tree, SetParentNoneDetachesWithoutDestroying) {
  int destroyed = 0;
  b->OnDestroy = [&](TKRTObject*) { ++destroyed; };
  b->SetParent(nullptr);
  std::unique_ptr<Node> owned(b);  // the caller owns a detached node
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(b->Parent(), nullptr);
  EXPECT_EQ(b->Index(), -1);
  EXPECT_EQ(Children(p.get()), "a,c");
  // Adopted again it goes to the end.
  owned.release()->SetParent(p.get());
  EXPECT_EQ(Children(p.get()), "a,c,b");
  EXPECT_EQ(destroyed, 0);
  b->OnDestroy = nullptr;  // the counter goes before the fixture's tree
}

TEST_F(Tree, AppendChildOfAChildAlreadyThereDoesNothing) {
  p->AppendChild(b);
  EXPECT_EQ(Children(p.get()), "a,b,c");
}

TEST_F(Tree, MoveTo) {
  const struct {
    const char* Name;
    int Index;
    const char* Expected;
  } cases[] = {
      {"c", 2, "a,b,c"},        // the index it has
      {"a", -1, "a,b,c"},       // below the range
      {"a", 3, "a,b,c"},        // ChildCount
      {"b", INT_MAX, "a,b,c"},  //
      {"c", 0, "c,a,b"},        // the last of three to the top
      {"a", 2, "b,c,a"},        // the first to the bottom
      {"b", 0, "b,a,c"},
      {"b", 2, "a,c,b"},
      {"a", 1, "b,a,c"},
  };
  for (const auto& t : cases) {
    std::unique_ptr<Node> parent = NewNode("parent");
    for (const char* n : {"a", "b", "c"}) AddTo(parent.get(), n);
    Node* moved = nullptr;
    for (int i = 0; i < 3; ++i) {
      if (parent->GetChild(i)->Caption() == t.Name) moved = parent->GetChild(i);
    }
    moved->MoveTo(t.Index);
    EXPECT_EQ(Children(parent.get()), t.Expected) << t.Name << " to " << t.Index;
  }
  // A top-level node has no siblings to move among.
  p->MoveTo(0);
  EXPECT_EQ(p->Index(), -1);
}

TEST_F(Tree, SubtreeAndChildQueries) {
  Node* b1 = AddTo(b, "b1");
  EXPECT_TRUE(b->IsInSubtreeOf(b));
  EXPECT_TRUE(b->IsInSubtreeOf(p.get()));
  EXPECT_TRUE(b1->IsInSubtreeOf(p.get()));
  EXPECT_FALSE(b->IsInSubtreeOf(b1));
  EXPECT_FALSE(b->IsInSubtreeOf(a));
  EXPECT_FALSE(b->IsInSubtreeOf(q.get()));
  EXPECT_FALSE(b->IsInSubtreeOf(nullptr));

  EXPECT_TRUE(p->HasChild(b));
  EXPECT_TRUE(b->HasChild(b1));
  EXPECT_FALSE(p->HasChild(b1));  // a grandchild
  EXPECT_FALSE(p->HasChild(p.get()));
  EXPECT_FALSE(q->HasChild(b));
  EXPECT_FALSE(p->HasChild(nullptr));
  // After a move the old parent no longer claims it.
  b->SetParent(q.get());
  EXPECT_FALSE(p->HasChild(b));
  EXPECT_TRUE(q->HasChild(b));
}

// Records each destruction by name and checks that the node is still whole
// when its listener hears of it.
struct DestroyLog {
  std::vector<std::string> Names;
  void Watch(Node* n) {
    const Node* parent = n->Parent();
    const int children = n->ChildCount();
    n->OnDestroy = [this, parent, children](TKRTObject* sender) {
      auto* node = static_cast<Node*>(sender);
      ASSERT_NE(node->Shape(), nullptr);
      EXPECT_EQ(node->Parent(), parent);
      EXPECT_EQ(node->ChildCount(), children);
      Names.push_back(node->Caption());
    };
  }
  void WatchSubtree(Node* n) {
    Watch(n);
    for (int i = 0; i < n->ChildCount(); ++i) WatchSubtree(n->GetChild(i));
  }
};

TEST_F(Tree, DestroyRaisesTheNodeFirstThenChildrenFromTheLast) {
  AddTo(a, "a1");
  AddTo(a, "a2");
  AddTo(AddTo(c, "c1"), "c11");
  AddTo(c, "c2");
  DestroyLog log;
  log.WatchSubtree(p.get());
  p.reset();
  const std::vector<std::string> expected{"p", "c", "c2", "c1", "c11", "b", "a", "a2", "a1"};
  EXPECT_EQ(log.Names, expected);
}

// Each handler looks at the node's parent: under AddressSanitizer a parent
// freed before its children's events is a use after free, and without it the
// counts would be wrong.
TEST(TreeDestroy, ParentsOutliveTheEventsOfTheirWholeSubtree) {
  auto x = NewNode("X");
  Node* a = AddTo(x.get(), "a");
  AddTo(a, "a1");
  AddTo(a, "a2");
  AddTo(AddTo(x.get(), "b"), "b1");
  std::vector<std::string> seen;
  std::vector<Node*> all{x.get()};
  for (size_t i = 0; i < all.size(); ++i) {
    for (int c = 0; c < all[i]->ChildCount(); ++c) all.push_back(all[i]->GetChild(c));
    all[i]->OnDestroy = [&seen](TKRTObject* sender) {
      const auto* n = static_cast<Node*>(sender);
      std::string entry = n->Caption();
      if (const Node* parent = n->Parent()) {
        entry += " of " + std::to_string(parent->ChildCount());
        EXPECT_EQ(parent->GetChild(n->Index()), n) << entry;
      }
      seen.push_back(entry);
    };
  }
  x.reset();
  EXPECT_EQ(seen, (std::vector<std::string>{"X", "b of 2", "b1 of 1", "a of 2", "a2 of 2", "a1 of 2"}));
}

TEST_F(Tree, DeleteChildDestroysItsSubtreeAndClosesTheGap) {
  AddTo(b, "b1");
  DestroyLog log;
  log.WatchSubtree(b);
  p->DeleteChild(b);
  EXPECT_EQ(log.Names, (std::vector<std::string>{"b", "b1"}));
  EXPECT_EQ(Children(p.get()), "a,c");
  EXPECT_EQ(a->NextSibling(), c);
}

TEST(TreeMaxBottom, LowestBoxOfTheSubtree) {
  auto root = NewNode("root");
  root->Shape()->SetBounds(20, 20, 100, 100);
  EXPECT_EQ(root->MaxBottom(), 120);  // a leaf: its own bottom

  Node* child = AddTo(root.get(), "child");
  child->Shape()->SetBounds(160, 10, 100, 50);
  EXPECT_EQ(root->MaxBottom(), 120);  // the node itself is the lowest
  EXPECT_EQ(child->MaxBottom(), 60);

  Node* grandchild = AddTo(child, "grandchild");
  grandchild->Shape()->SetBounds(300, 200, 100, 141);
  Node* second = AddTo(root.get(), "second");
  second->Shape()->SetBounds(160, 150, 100, 100);
  EXPECT_EQ(root->MaxBottom(), 341);  // a grandchild, below a later child
  EXPECT_EQ(child->MaxBottom(), 341);
  EXPECT_EQ(second->MaxBottom(), 250);

  // Boxes above the origin count too.
  auto high = NewNode("high");
  high->Shape()->SetBounds(0, -300, 100, 100);
  AddTo(high.get(), "higher")->Shape()->SetBounds(0, -500, 100, 100);
  EXPECT_EQ(high->MaxBottom(), -200);
}

}  // namespace
