// The forest listener hears of every change of the forest in time: a mirror
// kept from its calls alone (each "changing" run checked against the forest
// still as before, each "changed" run copied from the forest as after)
// equals the forest after any edit, splice, drop, load or clear.
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "DiagramFixture.h"
#include "ForestCheck.h"
#include "KRTForestListener.h"

namespace {

using Node = TKRTScreenTransition;

// A null parent stands for the forest itself, so the list of roots can be copied and compared like
// the children of a node.
std::vector<const Node*> ChildrenOf(const TKRTBoxFlowDiagram& d, const Node* p) {
  std::vector<const Node*> out;
  if (p)
    for (int i = 0; i < p->ChildCount(); ++i) out.push_back(p->GetChild(i));
  else
    for (const auto& r : d.Roots()) out.push_back(r.get());
  return out;
}

// Rows holds one list for each parent, with the roots under the null key. Lists of nodes that have
// left the forest stay in the map; Matches asks just for nodes the forest still has, so they do no
// harm.
class TMirror : public IKRTForestListener {
 public:
  explicit TMirror(const TKRTBoxFlowDiagram& d) : D(d) { CopyAll(); }

  // Compares the run with the forest while the old children are still in place, then takes it out
  // of the mirror. The range tests come first in the condition, so std::equal never reads past
  // either list.
  void ChildrenChanging(const Node* p, int first, int count) override {
    auto& rows = Rows[p];
    const auto now = ChildrenOf(D, p);
    if (first < 0 || first + count > int(rows.size()) || first + count > int(now.size()) ||
        !std::equal(rows.begin() + first, rows.begin() + first + count, now.begin() + first))
      Faults.push_back("a changing run that is not the forest's as it stands");
    // Tested again because a fault is recorded without returning: a run that fits but differs is
    // still erased, one that does not fit is left.
    if (first >= 0 && first + count <= int(rows.size())) rows.erase(rows.begin() + first, rows.begin() + first + count);
  }
  void ChildrenChanged(const Node* p, int first, int count) override {
    const auto now = ChildrenOf(D, p);
    auto& rows = Rows[p];
    // A first equal to the size of the mirror's list is allowed and appends: with 3 rows, first 3
    // and count 1, the forest must already list 4 children.
    if (first < 0 || first > int(rows.size()) || first + count > int(now.size())) {
      Faults.push_back("a changed run outside the forest");
      return;
    }
    rows.insert(rows.begin() + first, now.begin() + first, now.begin() + first + count);
    // A node that arrives may bring children, so its whole subtree is copied. This also overwrites
    // a list left under the same address by a deleted node.
    for (int i = first; i < first + count; ++i) CopySubtree(now[size_t(i)]);
  }
  void BoxChanged(const Node*) override { ++Boxes; }
  void ForestResetting() override { ++Resets; }
  void ForestReset() override { CopyAll(); }
  void SelectionChanged() override {}
  void DiagramDestroying() override {}

  // Every list of the forest as the mirror has it.
  bool Matches() const {
    for (const Node* n : [&] {
           std::vector<const Node*> all{nullptr};
           for (const Node* x : ForestNodes(D)) all.push_back(x);
           return all;
         }()) {
      // A node without an entry counts as one without children, so a missing list is a mismatch
      // just when the forest has children there.
      const auto it = Rows.find(n);
      if (ChildrenOf(D, n) != (it == Rows.end() ? std::vector<const Node*>{} : it->second)) return false;
    }
    return true;
  }

  std::vector<std::string> Faults;
  int Boxes = 0;
  int Resets = 0;

 private:
  void CopySubtree(const Node* top) {
    std::vector<const Node*> stack{top};
    while (!stack.empty()) {
      const Node* n = stack.back();
      stack.pop_back();
      Rows[n] = ChildrenOf(D, n);
      for (const Node* c : Rows[n]) stack.push_back(c);
    }
  }
  void CopyAll() {
    Rows.clear();
    Rows[nullptr] = ChildrenOf(D, nullptr);
    // CopySubtree adds entries to Rows while this loop runs over one of its lists. That works
    // because inserting into a std::map leaves its other elements where they are.
    for (const Node* r : Rows[nullptr]) CopySubtree(r);
  }

  const TKRTBoxFlowDiagram& D;
  std::map<const Node*, std::vector<const Node*>> Rows;
};

struct ForestListener : PaddedDiagram {};

TEST_F(ForestListener, AMirrorKeptFromItsCallsEqualsTheForestAfterAnyChange) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    D.Clear();
    D.AddRoot();
    TMirror mirror(D);
    D.SetForestListener(&mirror);
    std::mt19937 random(seed);
    for (int step = 0; step < 400; ++step) {
      const std::vector<Node*> nodes = ForestNodes(D);
      Node* n = nodes[random() % nodes.size()];
      Node* other = nodes[random() % nodes.size()];
      // Taken on every step, used or not, so each step draws four numbers whichever case runs.
      const unsigned extra = random();
      std::string what;
      switch (random() % 12) {
        case 0: case 1: D.AddChild(n); what = "add"; break;
        case 2: D.InsertParent(n); what = "insert"; break;
        case 3: if (nodes.size() > 2) D.DeleteNode(n); what = "delete"; break;
        case 4: if (n != other) D.DropNode(n, other); what = "drop"; break;
        case 5:
          // A node cannot move below itself. The position may be any gap among the target's
          // children: with 3 children, 0 to 3.
          if (!other->IsInSubtreeOf(n)) {
            D.SpliceMove(n, other, int(extra % unsigned(other->ChildCount() + 1)));
            D.FinishSplice();
          }
          what = "move";
          break;
        case 6:
          // A root is left alone here, so at least the parent remains for the next step to draw
          // from.
          if (nodes.size() > 2 && n->Parent()) {
            D.SpliceDelete(n);
            D.FinishSplice();
          }
          what = "remove";
          break;
        case 7:
          if (n->ChildCount() > 1 && nodes.size() > 4) {
            D.SpliceDeleteChildren(n, 0, n->ChildCount() - 1);
            D.FinishSplice();
          }
          what = "remove children";
          break;
        case 8:
          if (nodes.size() < 200) {
            D.SpliceInsert(other->ToJSON(), n, int(extra % unsigned(n->ChildCount() + 1)));
            D.FinishSplice();
          }
          what = "splice in";
          break;
        case 9: D.AddRoot(); what = "root"; break;
        case 10:
          D.LoadFromJSONText(D.JSONText());
          what = "load";
          break;
        default: {
          const int before = mirror.Boxes;
          n->SetCaption("c" + std::to_string(step));
          // Asks for more calls, not for exactly one, as one caption may be reported through
          // several boxes.
          EXPECT_GT(mirror.Boxes, before);
          what = "caption";
        }
      }
      SCOPED_TRACE("step " + std::to_string(step) + " " + what);
      ASSERT_EQ(mirror.Faults, std::vector<std::string>{});
      ASSERT_TRUE(mirror.Matches());
      ASSERT_EQ(ForestFault(D), "");
    }
    EXPECT_GT(mirror.Resets, 0);
    // The mirror ends with this pass while the fixture's diagram goes on to the next seed, so the
    // diagram must let go of it first.
    D.SetForestListener(nullptr);
  }
}

}  // namespace
