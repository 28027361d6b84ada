// A subtree that a layout walk only moves is moved box by box as it stands
// instead of being placed again. Whatever the history of edits, every box
// must end where placing each one again puts it.
#include <random>
#include <string>
#include <vector>

#include "DiagramFixture.h"
#include "ForestCheck.h"

namespace {

// Two diagrams take the same edits; the second forgets before each edit
// what it knows of laid-out subtrees (a change of a placing setting, to the
// value it has, does that), so its every walk places every box.
struct MovedSubtree : PaddedDiagram {
  MovedSubtree() {
    Placed.SetPaddingLeft(20);
    Placed.SetPaddingTop(20);
    Placed.SetPaddingRight(20);
    Placed.SetPaddingBottom(20);
    Placed.SetAutoSize(true);
  }

  // Runs one edit, chosen by `kind`, on the node at `at` (and `to`) of the
  // depth-first order of each diagram; answers its name.
  static std::string Edit(TKRTBoxFlowDiagram& d, unsigned kind, size_t at, size_t to, unsigned extra) {
    const std::vector<Node*> nodes = ForestNodes(d);
    Node* n = nodes[at % nodes.size()];
    Node* other = nodes[to % nodes.size()];
    const char* captions[] = {"x", "a\r\nb\r\nc", "wide caption of a box", "", "two\r\nlines"};
    switch (kind % 10) {
      case 0:
      case 1:
      case 2: d.AddChild(n); return "add";
      case 3: d.InsertParent(n); return "insert";
      case 4:
        if (nodes.size() > 2) d.DeleteNode(n);
        return "delete";
      case 5:
        if (!other->IsInSubtreeOf(n)) {
          d.SpliceMove(n, other, int(extra % (other->ChildCount() + 1)));
          d.FinishSplice();
        }
        return "move";
      case 6:
        if (nodes.size() > 2 && n->Parent()) {
          d.SpliceDelete(n);
          d.FinishSplice();
        }
        return "remove";
      case 7: d.AddRoot(); return "root";
      default: n->SetCaption(captions[extra % std::size(captions)]); return "caption";
    }
  }

  TKRTBoxFlowDiagram Placed;
};

TEST_F(MovedSubtree, EveryBoxEndsWherePlacingItAgainPutsIt) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    D.Clear();
    Placed.Clear();
    D.AddRoot();
    Placed.AddRoot();
    std::mt19937 random(seed);
    for (int step = 0; step < 250; ++step) {
      const unsigned kind = random(), extra = random();
      const size_t at = random(), to = random();
      const std::string what = Edit(D, kind, at, to, extra);
      Placed.SetGap(Placed.Gap());
      Edit(Placed, kind, at, to, extra);
      SCOPED_TRACE("step " + std::to_string(step) + " " + what);
      ASSERT_EQ(SnapshotOf(D), SnapshotOf(Placed));
      ASSERT_EQ(D.ControlsExtent(), Placed.ControlsExtent());
      ASSERT_EQ(D.Extent(), Placed.Extent());
      ASSERT_EQ(ForestFault(D), "");
    }
  }
}

}  // namespace
