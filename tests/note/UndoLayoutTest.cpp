// Undo and redo of a drop put every box back where it was: a drop leaves
// some boxes where they stood, and its redo must leave the same ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ForestCheck.h"
#include "ForestNotation.h"
#include "NoteFixture.h"

namespace {

using TNode = TKRTBoxFlowDiagram::TNode;

// Every box's bounds and outline in forest order (a box brought back is a
// new control, so creation order would not compare).
std::vector<std::pair<QRect, std::vector<QPoint>>> PictureOf(const TKRTBoxFlowDiagram& D) {
  std::vector<std::pair<QRect, std::vector<QPoint>>> p;
  for (const TNode* n : ForestNodes(D)) p.emplace_back(n->Shape()->BoundsRect(), n->Shape()->OutlinePoints());
  return p;
}

class UndoLayout : public NoteFixture {
 protected:
  TNode* N(const TKRTBoxFlowDiagram& D, const std::string& ACaption) {
    for (TNode* n : ForestNodes(D))
      if (n->Caption() == ACaption) return n;
    ADD_FAILURE() << "no box " << ACaption;
    return nullptr;
  }
};

TEST_F(UndoLayout, ADropUndoneAndRedoneLeavesEveryBoxWhereItWas) {
  const struct {
    const char* Forest;
    const char* Dragged;
    const char* Target;
  } cases[] = {
      {"R(a,b(x),c(d)) Z", "R", "d"},  // a root on a box deeper in its tree: its children become roots
      {"P(B(x,y(g)),c)", "B", "g"},    // a box on one deeper in its tree
      {"A(B(C),D)", "C", "A"},         // on an ancestor
      {"P(B(C,d),c)", "B", "C"},       // on its child
      {"R(C(k),m) Z", "R", "C"},       // a root on its child
      {"A(x) B(y)", "y", "x"},         // into another tree
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Forest) + ": " + c.Dragged + " on " + c.Target);
    TLNNote* note = NewNote();
    TKRTBoxFlowDiagram& D = note->DiagramControl();
    D.Clear();
    BuildForest(D, c.Forest);
    const auto before = PictureOf(D);
    D.DoOnDragDropShape(N(D, c.Target)->Shape(), N(D, c.Dragged)->Shape(), 0, 0);
    ASSERT_EQ(note->UndoStack().Count(), 1u);
    const std::string text = D.JSONText();
    const auto after = PictureOf(D);
    note->Undo();
    EXPECT_EQ(PictureOf(D), before);
    note->Redo();
    EXPECT_EQ(D.JSONText(), text);
    EXPECT_EQ(PictureOf(D), after);
    EXPECT_EQ(ForestFault(D), "");
  }
}

}  // namespace
