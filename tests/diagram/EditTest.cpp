// Editing the forest: adding, inserting, deleting and clearing boxes, the
// events each raises, the case queries and the settings that reach the boxes.
#include <QSize>
#include <functional>
#include <string>
#include <vector>

#include "EditFixture.h"

namespace {

using Editing = EditFixture;

// Logs the events by hand instead of with LogEvents, because the senders and the state at creation
// are checked too.
TEST_F(Editing, AddRootPlacesTheBoxAtThePaddingCornerSelectsItAndReportsInOrder) {
  // The create event comes before the shape is known as a node of the diagram.
  std::vector<bool> knownAtCreate;
  std::vector<TKRTObject*> senders;
  D.OnCreateShape = [&](TKRTObject* s) {
    Log.push_back("create");
    // Asked inside the event, since the answer changes as soon as AddRoot goes on; false is
    // expected here, while the same lookup after the call finds the node.
    knownAtCreate.push_back(D.NodeOfShape(static_cast<TKRTShape*>(s)) != nullptr);
    senders.push_back(s);
  };
  D.OnSelectShape = [&](TKRTObject* s) {
    Log.push_back("select");
    senders.push_back(s);
  };
  D.OnChange = [&](TKRTObject* s) {
    Log.push_back("change");
    senders.push_back(s);
  };

  TKRTShape* shape = D.AddRoot();

  EXPECT_EQ(Log, (std::vector<std::string>{"create", "select", "change"}));
  EXPECT_EQ(knownAtCreate, std::vector<bool>{false});
  // The first two events come from the new shape, but the change event comes from the diagram.
  EXPECT_EQ(senders, (std::vector<TKRTObject*>{shape, shape, &D}));
  // Stops the test before Roots()[0] could read from an empty list.
  ASSERT_EQ(D.Roots().size(), 1u);
  Node* root = D.Roots()[0].get();
  EXPECT_EQ(root->Shape(), shape);
  EXPECT_EQ(D.NodeOfShape(shape), root);
  EXPECT_EQ(shape->BoundsRect(), QRect(20, 20, 100, 100));
  EXPECT_EQ(D.Selection(), std::vector<Node*>{root});
  EXPECT_EQ(D.SelectedNode(), root);

  // A second top-level box goes to the same corner and takes the selection.
  TKRTShape* second = D.AddRoot();
  EXPECT_EQ(second->BoundsRect(), QRect(20, 20, 100, 100));
  ASSERT_EQ(D.Roots().size(), 2u);
  EXPECT_EQ(D.Roots()[0].get(), root);
  EXPECT_EQ(D.SelectedNode(), D.NodeOfShape(second));
}

TEST_F(Editing, AddChildAppendsTheNewBoxAfterTheExistingChildrenAndSelectsIt) {
  // In the notation, children stand in brackets after their parent and blanks separate top-level
  // boxes. The log is hooked up afterwards, so events from building do not enter it.
  Build("P(a,b)");
  LogEvents();
  Node* q = D.AddChild(N("P"));
  // Names the box so that Tree can show it. It also runs before the log is compared, so a caption
  // that raised an event would fail the test.
  q->SetCaption("new");
  EXPECT_EQ(Tree(), "P(a,b,new)");
  EXPECT_EQ(D.Selection(), std::vector<Node*>{q});
  EXPECT_EQ(Log, (std::vector<std::string>{"create", "select", "change"}));

  // The overload for shapes answers the new child's shape.
  TKRTShape* s = D.AddChild(N("a")->Shape());
  EXPECT_EQ(D.NodeOfShape(s)->Parent(), N("a"));
  EXPECT_EQ(D.SelectedNode()->Shape(), s);
}

TEST_F(Editing, InsertParentOfAMiddleChildTakesItsPlaceAndMovesItsSubtreeRight) {
  Build("P(a,b(x),c)");
  // Copies of the rectangles, taken before the insertion moves the boxes.
  const QRect b = N("b")->Shape()->BoundsRect();
  const QRect x = N("x")->Shape()->BoundsRect();
  LogEvents();

  Node* n = D.InsertParent(N("b"));
  n->SetCaption("N");

  EXPECT_EQ(Tree(), "P(a,N(b(x)),c)");
  EXPECT_EQ(D.Selection(), std::vector<Node*>{n});
  EXPECT_EQ(Log, (std::vector<std::string>{"create", "select", "change"}));
  // N stands where b stood; b and its child are one column (box + gap) further right.
  EXPECT_EQ(n->Shape()->BoundsRect(), b);
  // Box width 100 plus gap 40 makes the shift of 140; the vertical position stays.
  EXPECT_EQ(N("b")->Shape()->BoundsRect(), b.translated(140, 0));
  EXPECT_EQ(N("x")->Shape()->BoundsRect(), x.translated(140, 0));
}

TEST_F(Editing, InsertParentOfATopLevelNodeReplacesItAmongTheTopLevelNodes) {
  Build("A X(x) Z");
  Node* x = N("X");
  Node* n = D.InsertParent(x);
  n->SetCaption("N");
  EXPECT_EQ(Tree(), "A N(X(x)) Z");
  // The old node is moved under the new one and not rebuilt, so the pointer taken before the call
  // remains good.
  EXPECT_EQ(x->Parent(), n);
  for (const auto& root : D.Roots()) EXPECT_NE(root.get(), x);
  EXPECT_EQ(D.SelectedNode(), n);
  // A, X, x and Z, plus the inserted N.
  EXPECT_EQ(D.ShapeCount(), 5);
}

// One deletion. Both trees use the forest notation, and changes is the number of change events: 0
// marks a deletion that the diagram refuses.
struct DeleteCase {
  const char* tree;
  const char* deleted;
  const char* after;
  const char* answer;  // the node the caller should select next
  int changes;
};

class DeleteNode : public EditFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteNode, KeepsTheChildrenAndAnswersTheNodeToSelect) {
  const DeleteCase& c = GetParam();
  Build(c.tree);
  const int boxes = D.ShapeCount();
  Node* target = N(c.deleted);
  // Selected before the log is hooked up, so a "select" found later could only come from
  // DeleteNode itself.
  D.SelectNode(target);
  LogEvents();

  Node* answer = D.DeleteNode(target);

  EXPECT_EQ(Tree(), c.after);
  // Compared by caption, because the answer is a different node from the target unless the
  // deletion was refused.
  EXPECT_EQ(NameOf(answer), c.answer);
  EXPECT_EQ(Count("change"), c.changes);
  EXPECT_EQ(Count("select"), 0);
  // Only in the refused case may target still be used; after a real deletion its box is gone.
  if (c.changes == 0) {
    EXPECT_EQ(D.ShapeCount(), boxes);
    EXPECT_EQ(D.SelectedNode(), target);
  } else {
    // The deleted box is gone and nothing is selected until the caller selects.
    EXPECT_EQ(D.ShapeCount(), boxes - 1);
    // The control must leave the panel together with its node, or a box without a node would
    // remain.
    EXPECT_EQ(D.ControlCount(), boxes - 1);
    EXPECT_TRUE(D.Selection().empty());
  }
}

// Deleting b from P(a,b(x,y),c) puts x and y behind c and answers x, the first child moved.
// Without children the parent is the answer. For R(x(x1),y,z), x keeps its own x1 first and takes
// y and z after it.
INSTANTIATE_TEST_SUITE_P(
    Editing, DeleteNode,
    ::testing::Values(
        // A child's children go to the end of its parent's list, not to its place.
        DeleteCase{"P(a,b(x,y),c)", "b", "P(a,c,x,y)", "x", 1},
        DeleteCase{"P(a,b,c)", "b", "P(a,c)", "P", 1},
        // The last box of a diagram, and any childless top-level box, stay.
        DeleteCase{"R", "R", "R", "R", 0},
        DeleteCase{"A(a1) B", "B", "A(a1) B", "B", 0},
        // A top-level box gives way to its first child, which takes the others.
        DeleteCase{"R(x(x1),y,z)", "R", "x(x1,y,z)", "x", 1},
        // That child joins the end of the top-level list, not the deleted box's place.
        DeleteCase{"B(b1,b2) A", "B", "A b1(b2)", "b1", 1}));

TEST_F(Editing, DeletingATopLevelBoxLaysItsFirstChildOutAtThePaddingCorner) {
  Build("R(x,y)");
  D.DeleteNode(N("R"));
  EXPECT_EQ(N("x")->Shape()->BoundsRect(), QRect(20, 20, 100, 100));
  // y is now a child of x, one column to the right: 20 + 100 + 40 = 160.
  EXPECT_EQ(N("y")->Shape()->BoundsRect(), QRect(160, 20, 100, 100));
}

TEST_F(Editing, ClearRemovesEveryBoxAfterAskingToHideTheEditor) {
  Build("A(b(c),d) E");
  // Needed for the size check below: with automatic size on, the panel follows its contents and
  // shrinks when they go.
  D.SetAutoSize(true);
  LogEvents();
  D.Clear();
  // Clear empties the selection without a select event.
  EXPECT_EQ(Log, (std::vector<std::string>{"hide", "change"}));
  EXPECT_TRUE(D.Roots().empty());
  EXPECT_TRUE(D.Selection().empty());
  EXPECT_EQ(D.ShapeCount(), 0);
  EXPECT_EQ(D.ControlCount(), 0);
  EXPECT_EQ(D.size(), QSize(20, 20));  // only the right and bottom paddings remain

  // The diagram is usable again.
  D.AddRoot();
  EXPECT_EQ(D.ShapeCount(), 1);
}

// A caption with the answers expected for it. caseCount is the number of times "case" occurs, even
// inside a word, so "cases" counts 1 and "casecase" 2. isCase also needs the type bfdtPAD: the
// same caption in a transition diagram still counts 2 but is no case box.
struct CaseQuery {
  const char* caption;
  TKRTBoxFlowDiagramType type;
  int caseCount;
  bool isCase;
};

class CaseQueries : public EditFixture, public ::testing::WithParamInterface<CaseQuery> {};

TEST_P(CaseQueries, CountBranchesAndTellSelectionBoxes) {
  const CaseQuery& q = GetParam();
  D.SetDiagramType(q.type);
  Node* node = D.NodeOfShape(D.AddRoot());
  node->SetCaption(q.caption);
  EXPECT_EQ(D.CaseCount(node), q.caseCount);
  EXPECT_EQ(D.IsCaseNode(node), q.isCase);
  EXPECT_EQ(D.SelectedIsCase(), q.isCase);  // the new box is the selected one
}

INSTANTIATE_TEST_SUITE_P(
    Editing, CaseQueries,
    ::testing::Values(
        CaseQuery{"条件\r\ncase 値1\r\ncase 値2", bfdtPAD, 2, true},
        CaseQuery{"cases", bfdtPAD, 1, true},
        CaseQuery{"条件\r\ncase 値1\r\ncase 値2", bfdtTransitionDiagram, 2, false},
        CaseQuery{"  casecase\r\n", bfdtPAD, 2, true},
        CaseQuery{"Case A\r\nCASE B", bfdtPAD, 0, false},  // exact letter case only
        CaseQuery{"", bfdtPAD, 0, false}));

// With no box at all, both the null node and the empty selection must give an answer instead of a
// crash.
TEST_F(Editing, CaseQueriesOfNoNode) {
  D.SetDiagramType(bfdtPAD);
  EXPECT_EQ(D.CaseCount(nullptr), 0);
  EXPECT_FALSE(D.IsCaseNode(nullptr));
  EXPECT_FALSE(D.SelectedIsCase());
}

TEST_F(Editing, SelectingRaisesTheEventEachTimeAndIgnoresNoNode) {
  Build("A(b)");
  LogEvents();
  D.SelectNode(N("b"));
  // The same box again still raises the event, so handlers must cope with repeats.
  D.SelectNode(N("b"));
  D.SelectNodeShape(N("A"));
  // Neither raises the event nor clears the selection, which stays on A.
  D.SelectNode(nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"select", "select", "select"}));
  EXPECT_EQ(D.Selection(), std::vector<Node*>{N("A")});
}

TEST_F(Editing, EditingWithoutABoxDoesNothing) {
  Build("A(b)");
  LogEvents();
  // The casts choose between the overloads for nodes and shapes; a bare nullptr would fit both.
  EXPECT_EQ(D.AddChild(static_cast<Node*>(nullptr)), nullptr);
  EXPECT_EQ(D.AddChild(static_cast<TKRTShape*>(nullptr)), nullptr);
  EXPECT_EQ(D.InsertParent(nullptr), nullptr);
  EXPECT_EQ(D.DeleteNode(nullptr), nullptr);
  // Not even a create event, so the null check must come before any shape is made.
  EXPECT_TRUE(Log.empty());
  EXPECT_EQ(D.ShapeCount(), 2);
}

using Lookup = std::function<TKRTScreenTransition*(const char*)>;

// An action that must not raise the change event. The lookup is passed in because N is a protected
// member of the fixture, out of reach for the table. The name becomes part of the test's name, so
// it must be unique and consist of letters, digits or underscores.
struct QuietAction {
  const char* name;
  std::function<void(TKRTBoxFlowDiagram& d, const Lookup& n)> run;
};

class NoChangeEvent : public EditFixture, public ::testing::WithParamInterface<QuietAction> {};

TEST_P(NoChangeEvent, IsRaisedBy) {
  Build("R(a(b),c) Z");
  LogEvents();
  GetParam().run(D, [this](const char* name) { return N(name); });
  // Only "change" is counted; other events, such as those of the selection, are allowed.
  EXPECT_EQ(Count("change"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Editing, NoChangeEvent,
    ::testing::Values(
        QuietAction{"Caption", [](auto&, auto& n) { n("b")->SetCaption("a longer\r\ncaption"); }},
        QuietAction{"DiagramType",
                    [](auto& d, auto&) {
                      // Switches there and back, because setting the type already in use might do
                      // nothing.
                      d.SetDiagramType(bfdtPAD);
                      d.SetDiagramType(bfdtTransitionDiagram);
                    }},
        QuietAction{"DeleteOfAChildlessTopLevelBox", [](auto& d, auto& n) { d.DeleteNode(n("Z")); }},
        QuietAction{"Selection",
                    [](auto& d, auto& n) {
                      d.SelectNode(n("b"));
                      d.SelectShape(n("R")->Shape());
                      d.AddToSelection(n("c"));
                      d.SelectNodeShape(n("a"));
                    }},
        QuietAction{"Setters",
                    [](auto& d, auto&) {
                      d.SetShapeLineType(sltHandwriting);
                      d.SetIsShapeDragDrop(true);
                      d.SetAutoSize(true);
                      d.SetShapeFocused(true);
                      d.SetShapeFocuseColor(clBlack);
                      d.SetEdited(true);
                      d.SetGap(10);
                      d.SetBoxShapeWidth(50);
                    }}),
    [](const ::testing::TestParamInfo<QuietAction>& info) { return std::string(info.param.name); });

TEST_F(Editing, ShapeDragDropMakesExistingAndLaterBoxesDraggable) {
  Build("A(b,c)");
  for (auto* c = D.FirstControl(); c; c = c->NextControl())
    EXPECT_EQ(c->DragMode(), TKRTDragMode::Manual);
  D.SetIsShapeDragDrop(true);
  for (auto* c = D.FirstControl(); c; c = c->NextControl())
    EXPECT_EQ(c->DragMode(), TKRTDragMode::Automatic);
  // Boxes made while the setting is on must take it over, by AddChild as well as AddRoot.
  EXPECT_EQ(D.AddChild(N("b"))->Shape()->DragMode(), TKRTDragMode::Automatic);
  EXPECT_EQ(D.AddRoot()->DragMode(), TKRTDragMode::Automatic);
  // Switching off must reach the boxes added in between too.
  D.SetIsShapeDragDrop(false);
  for (auto* c = D.FirstControl(); c; c = c->NextControl())
    EXPECT_EQ(c->DragMode(), TKRTDragMode::Manual);
}

TEST_F(Editing, ShapeLineTypeReachesEveryBoxAndReappliesTheDragMode) {
  Build("A(b(c)) D");
  D.SetShapeLineType(sltHandwriting);
  for (auto* c = D.FirstControl(); c; c = c->NextControl())
    EXPECT_EQ(static_cast<TKRTShape*>(c)->LineType(), sltHandwriting);
  EXPECT_EQ(D.AddChild(N("c"))->Shape()->LineType(), sltHandwriting);

  // Setting the same value again still brings every box back to the diagram's settings.
  N("b")->Shape()->SetLineType(sltNormal);
  N("b")->Shape()->SetDragMode(TKRTDragMode::Automatic);
  // The diagram already holds this value, so an early return for an equal value would leave the
  // box as it is.
  D.SetShapeLineType(sltHandwriting);
  EXPECT_EQ(N("b")->Shape()->LineType(), sltHandwriting);
  // Manual, because dragging was not switched on for this diagram.
  EXPECT_EQ(N("b")->Shape()->DragMode(), TKRTDragMode::Manual);
}

}  // namespace
