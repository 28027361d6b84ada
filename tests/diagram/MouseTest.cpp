// The diagram under the mouse: clicks, double clicks, dragging one box onto
// another, and the hooks of the in-place caption editor. Everything is driven
// by mouse events sent to a diagram on show.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>
#include <string>
#include <utility>
#include <vector>

#include "EditFixture.h"

namespace {

class Mouse : public EditFixture {
 protected:
  Mouse() {
    D.SetIsShapeDragDrop(true);
    D.show();
    D.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&D));
  }

  // A point where the box is on top: top-level boxes share the padding corner.
  QPoint Visible(const Node* n) const {
    const QRect b = n->Shape()->BoundsRect();
    if (D.ControlAtPos(b.center()) == n->Shape()) return b.center();
    for (int x = b.right() - 5; x > b.left(); x -= 5)
      if (D.ControlAtPos({x, b.center().y()}) == n->Shape()) return {x, b.center().y()};
    ADD_FAILURE() << "other boxes cover " << NameOf(n);
    return b.center();
  }

  // Presses on one box, moves past the drag distance, then over the other
  // box and releases there.
  void Drag(const Node* from, const Node* onto) {
    const QPoint start = Visible(from);
    const QPoint end = Visible(onto);
    QTest::mousePress(&D, Qt::LeftButton, {}, start);
    QTest::mouseMove(&D, start + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(&D, end);
    QTest::mouseRelease(&D, Qt::LeftButton, {}, end);
  }

  // A double click as the window system reports it: press, release, press, double click, release.
  void DoubleClick(QPoint at) { QTest::mouseDClick(D.windowHandle(), Qt::LeftButton, {}, at); }

  QRect Box(const char* name) const { return N(name)->Shape()->BoundsRect(); }
};

struct DropCase {
  const char* name;
  const char* tree;
  const char* dragged;
  const char* target;
  const char* after;
};

class Drop : public Mouse, public ::testing::WithParamInterface<DropCase> {};

TEST_P(Drop, RehangsTheBoxReportsTheChangeAndKeepsTheSelection) {
  const DropCase& c = GetParam();
  Build(c.tree);
  const bool onItself = std::string(c.dragged) == c.target;
  Node* selected = D.SelectedNode();
  LogEvents();

  Drag(N(c.dragged), N(c.target));

  EXPECT_EQ(Tree(), c.after);
  if (onItself) {
    EXPECT_TRUE(Log.empty());
  } else {
    EXPECT_EQ(Log, (std::vector<std::string>{"hide", "change"}));
  }
  EXPECT_EQ(D.Selection(), std::vector<Node*>{selected});
}

INSTANTIATE_TEST_SUITE_P(
    Mouse, Drop,
    ::testing::Values(
        DropCase{"OnItself", "P(B(x),c)", "B", "B", "P(B(x),c)"},
        // With its whole subtree under the target, as the last child.
        DropCase{"OnAnUnrelatedBox", "R(P(B(x)),T(t1))", "B", "T", "R(P,T(t1,B(x)))"},
        DropCase{"IntoAnotherTree", "A(a0,a1) D(d1)", "D", "a1", "A(a0,a1(D(d1)))"},
        DropCase{"OnAnAncestor", "R(P(B))", "B", "R", "R(P,B)"},
        // Nothing moves, yet the drop is reported.
        DropCase{"OnItsOwnParent", "P(B,c)", "B", "P", "P(B,c)"},
        // The two swap levels; the target goes to the end of the parent's children.
        DropCase{"OnItsDirectChild", "P(B(C(c1),z),c)", "B", "C", "P(c,C(c1,B(z)))"},
        // A top-level box's child takes its place among the top-level boxes.
        DropCase{"TopLevelOnItsOnlyChild", "R(C)", "R", "C", "C(R)"},
        DropCase{"TopLevelOnAChildAfterAnotherTopLevel", "Q R(C,d)", "R", "C", "Q C(R(d))"},
        DropCase{"TopLevelOnAChildBeforeAnotherTopLevel", "RRRRRRRRRRRRRRRRRRRR(C,d) Q",
                 "RRRRRRRRRRRRRRRRRRRR", "C", "C(RRRRRRRRRRRRRRRRRRRR(d)) Q"},
        // Deeper below: the dragged box leaves its children behind, one level up.
        DropCase{"OnADeeperDescendant", "P(B(x,y(g)),c)", "B", "g", "P(c,x,y(g(B)))"},
        DropCase{"TopLevelOnADeeperDescendant", "R(a,b(g))", "R", "g", "a b(g(R))"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(Mouse, DropOnAnUnrelatedBoxLaysOutTheMovedSubtreeBesideTheTarget) {
  Build("R(P(B(x)),T)");
  ASSERT_EQ(Box("T"), QRect(160, 160, 100, 100));
  Drag(N("B"), N("T"));
  EXPECT_EQ(Box("B"), QRect(300, 160, 100, 100));
  EXPECT_EQ(Box("x"), QRect(440, 160, 100, 100));
  EXPECT_EQ(Box("P"), QRect(160, 20, 100, 100));
}

TEST_F(Mouse, DropOfATopLevelBoxOnItsOnlyChildLaysThePairOutFromThePaddingCorner) {
  Build("R(C)");
  Drag(N("R"), N("C"));
  EXPECT_EQ(Box("C"), QRect(20, 20, 100, 100));
  EXPECT_EQ(Box("R"), QRect(160, 20, 100, 100));
}

TEST_F(Mouse, DropOnItsOwnParentKeepsEveryBoxInPlace) {
  Build("P(B(x),c)");
  std::vector<QRect> before;
  for (const char* n : {"P", "B", "x", "c"}) before.push_back(Box(n));
  Drag(N("B"), N("P"));
  std::vector<QRect> after;
  for (const char* n : {"P", "B", "x", "c"}) after.push_back(Box(n));
  EXPECT_EQ(after, before);
}

TEST_F(Mouse, DropOfATopLevelBoxOnADeeperDescendantPlacesItBesideTheTarget) {
  // The first child becomes top-level at the padding corner; the dragged box
  // must not stay there, hidden behind it, but hang beside its new parent.
  Build("R(a,b(g))");
  Drag(N("R"), N("g"));
  EXPECT_EQ(Box("a"), QRect(20, 20, 100, 100));
  EXPECT_EQ(Box("g"), QRect(300, 160, 100, 100));
  EXPECT_EQ(Box("R"), QRect(440, 160, 100, 100));
}

TEST_F(Mouse, DropOfATopLevelBoxOnADeeperDescendantMakesTheTargetASelectionBox) {
  D.SetDiagramType(bfdtPAD);
  Build("R(a,b(g(h)))");
  ASSERT_EQ(N("g")->Shape()->BoxType(), sbtBox);
  Drag(N("R"), N("g"));
  EXPECT_EQ(Tree(), "a b(g(h,R))");
  EXPECT_EQ(N("g")->Shape()->BoxType(), sbtCase);
  EXPECT_EQ(N("g")->Shape()->BoxCasePointCount(), 2);
  EXPECT_EQ(N("g")->Shape()->GetCasePoint(1).y(), N("R")->Shape()->GetCenterPoint().y());
}

TEST_F(Mouse, DropHidesTheEditorOnShow) {
  Build("A(B,C)");
  auto* editor = new QLineEdit(&D);
  D.SetInplaceEditor(editor);
  D.SetEdited(true);
  D.EditNode(N("A"));
  ASSERT_TRUE(editor->isVisible());
  LogEvents();
  Drag(N("C"), N("B"));
  EXPECT_EQ(Tree(), "A(B(C))");
  EXPECT_FALSE(editor->isVisible());
  EXPECT_EQ(Log, (std::vector<std::string>{"hide", "change"}));
}

TEST_F(Mouse, WithoutShapeDragDropABoxIsNotDragged) {
  Build("A(B,C)");
  D.SetIsShapeDragDrop(false);
  LogEvents();
  const QPoint start = N("C")->Shape()->GetCenterPoint();
  const QPoint end = N("B")->Shape()->GetCenterPoint();
  QTest::mousePress(&D, Qt::LeftButton, {}, start);
  QTest::mouseMove(&D, start + QPoint(QApplication::startDragDistance() + 2, 0));
  QTest::mouseMove(&D, end);
  QTest::mouseRelease(&D, Qt::LeftButton, {}, end);
  EXPECT_EQ(Tree(), "A(B,C)");
  EXPECT_TRUE(Log.empty());  // neither a drop nor a click
}

TEST_F(Mouse, ReleaseOverTheEmptyPanelDropsNothing) {
  Build("A(B,C)");
  LogEvents();
  const QPoint start = N("C")->Shape()->GetCenterPoint();
  QTest::mousePress(&D, Qt::LeftButton, {}, start);
  QTest::mouseMove(&D, start + QPoint(QApplication::startDragDistance() + 2, 0));
  QTest::mouseMove(&D, QPoint(500, 400));
  QTest::mouseRelease(&D, Qt::LeftButton, {}, QPoint(500, 400));
  EXPECT_EQ(Tree(), "A(B,C)");
  EXPECT_TRUE(Log.empty());
}

// While a box is dragged the box that would take it is marked, on screen
// only; nothing is marked over a refused place, nor after the drop or when
// the drag ends over the empty panel.
TEST_F(Mouse, DragMarksTheBoxThatWouldTakeTheDrop) {
  Build("A(B,C)");
  const QColor mark = D.palette().color(QPalette::Highlight);
  // Whether the box's left edge shows the mark on screen.
  auto marked = [&](const char* name) {
    const QRect box = Box(name);
    return D.grab().toImage().pixelColor(box.left() + 1, box.center().y()) == mark;
  };
  const QPoint panel(500, 400);
  struct Step {
    const char* over;  // a box, or nullptr for the empty panel
    const char* marked;
  } steps[] = {{"A", "A"}, {"C", "C"}, {"B", nullptr}, {nullptr, nullptr}, {"C", "C"}};
  const QPoint start = Visible(N("B"));
  QTest::mousePress(&D, Qt::LeftButton, {}, start);
  QTest::mouseMove(&D, start + QPoint(QApplication::startDragDistance() + 2, 0));
  for (const Step& step : steps) {
    QTest::mouseMove(&D, step.over ? Visible(N(step.over)) : panel);
    const std::string over = step.over ? step.over : "the panel";
    EXPECT_EQ(D.DropTargetNode(), step.marked ? N(step.marked) : nullptr) << over;
    for (const char* box : {"A", "B", "C"})
      EXPECT_EQ(marked(box), step.marked && std::string(step.marked) == box) << over << ", box " << box;
  }
  QImage picture(D.Extent(), QImage::Format_ARGB32);
  picture.fill(Qt::white);
  D.PaintToBitmap(&picture);
  EXPECT_NE(picture.pixelColor(Box("C").left() + 1, Box("C").center().y()), mark) << "in a picture";
  QTest::mouseRelease(&D, Qt::LeftButton, {}, Visible(N("C")));
  EXPECT_EQ(Tree(), "A(C(B))");
  EXPECT_EQ(D.DropTargetNode(), nullptr);
  for (const char* box : {"A", "B", "C"}) EXPECT_FALSE(marked(box)) << "after the drop, box " << box;

  // Ended over the empty panel: nothing dropped, nothing marked.
  const QPoint from = Visible(N("C"));
  QTest::mousePress(&D, Qt::LeftButton, {}, from);
  QTest::mouseMove(&D, from + QPoint(QApplication::startDragDistance() + 2, 0));
  QTest::mouseMove(&D, Visible(N("A")));
  ASSERT_EQ(D.DropTargetNode(), N("A"));
  QTest::mouseMove(&D, panel);
  QTest::mouseRelease(&D, Qt::LeftButton, {}, panel);
  EXPECT_EQ(Tree(), "A(C(B))");
  EXPECT_EQ(D.DropTargetNode(), nullptr);
  EXPECT_FALSE(marked("A"));
}

TEST_F(Mouse, DragOverAcceptsExactlyWhenBothAreBoxes) {
  Build("A(B)");
  TKRTObject other;
  struct Case {
    TKRTObject* sender;
    TKRTObject* source;
    bool accept;
  } cases[] = {
      {N("A")->Shape(), N("B")->Shape(), true},
      {N("A")->Shape(), N("A")->Shape(), false},
      {N("A")->Shape(), &other, false},
      {&other, N("B")->Shape(), false},
      {N("A")->Shape(), nullptr, false},
  };
  for (const Case& c : cases) {
    bool accept = !c.accept;
    D.DoOnDragOverShape(c.sender, c.source, 0, 0, TKRTDragState::Move, accept);
    EXPECT_EQ(accept, c.accept);
  }
}

TEST_F(Mouse, ClickOnABoxAsksToHideTheEditorThenSelectsTheBox) {
  Build("A(B,C)");
  D.SelectNode(N("A"));
  LogEvents();
  QTest::mouseClick(&D, Qt::LeftButton, {}, N("C")->Shape()->GetCenterPoint());
  EXPECT_EQ(Log, (std::vector<std::string>{"hide", "select"}));
  EXPECT_EQ(D.Selection(), std::vector<Node*>{N("C")});
}

TEST_F(Mouse, ClickOnTheEmptyPanelRaisesItsClickThenAsksToHideTheEditor) {
  Build("A(B,C)");
  Node* selected = D.SelectedNode();
  LogEvents();
  QTest::mouseClick(&D, Qt::LeftButton, {}, QPoint(400, 300));
  EXPECT_EQ(Log, (std::vector<std::string>{"click", "hide"}));
  EXPECT_EQ(D.Selection(), std::vector<Node*>{selected});
}

TEST_F(Mouse, DoubleClickWithoutEditingSelectsAndShowsNoEditor) {
  Build("A(B,C)");
  auto* editor = new QLineEdit(&D);
  D.SetInplaceEditor(editor);
  D.SelectNode(N("A"));
  LogEvents();
  DoubleClick(N("B")->Shape()->GetCenterPoint());
  // The click before the double click has selected the box already.
  EXPECT_EQ(Log, (std::vector<std::string>{"hide", "select", "hide", "select"}));
  EXPECT_EQ(D.SelectedNode(), N("B"));
  EXPECT_TRUE(editor->isHidden());
  EXPECT_FALSE(D.IsInplaceEditing());
}

TEST_F(Mouse, DoubleClickWithEditingPutsTheFocusedEditorExactlyOverTheBox) {
  Build("A(B,C)");
  N("C")->SetCaption("a wider caption\r\nover two lines");
  const QRect box = Box("a wider caption\r\nover two lines");
  ASSERT_NE(box.size(), QSize(100, 100));
  auto* editor = new QLineEdit(&D);
  D.SetInplaceEditor(editor);
  D.SetEdited(true);
  D.SelectNode(N("A"));
  LogEvents();
  // What the editor looks like when the show event arrives.
  QRect atShow;
  bool visibleAtShow = false;
  TKRTObject* sender = nullptr;
  D.OnShowInplaceEditor = [&](TKRTObject* s) {
    Log.push_back("show");
    atShow = editor->geometry();
    visibleAtShow = editor->isVisible();
    sender = s;
  };

  DoubleClick(box.center());

  EXPECT_EQ(Log, (std::vector<std::string>{"hide", "select", "hide", "select", "show"}));
  EXPECT_EQ(D.SelectedNode()->Shape()->BoundsRect(), box);
  EXPECT_EQ(editor->geometry(), box);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_TRUE(editor->hasFocus());
  EXPECT_EQ(atShow, box);
  EXPECT_TRUE(visibleAtShow);
  EXPECT_EQ(sender, &D);
  EXPECT_TRUE(D.IsInplaceEditing());
}

TEST_F(Mouse, EditorIsShownOnlyWithEditingOnAndAnEditorSet) {
  Build("A");
  LogEvents();
  D.SetEdited(true);
  D.EditNode(N("A"));  // no editor yet
  auto* editor = new QLineEdit(&D);
  D.SetInplaceEditor(editor);
  D.SetEdited(false);
  D.EditNode(N("A"));
  EXPECT_TRUE(Log.empty());
  EXPECT_TRUE(editor->isHidden());

  D.SetEdited(true);
  D.EditNode(N("A"));
  EXPECT_EQ(Log, std::vector<std::string>{"show"});
  EXPECT_TRUE(D.IsInplaceEditing());
  // Hiding through the diagram raises nothing.
  D.SetInplaceEditorVisible(false);
  EXPECT_TRUE(editor->isHidden());
  EXPECT_FALSE(D.IsInplaceEditing());
  D.SetInplaceEditorVisible(true);
  EXPECT_TRUE(D.IsInplaceEditing());
  D.SetEdited(false);
  EXPECT_FALSE(D.IsInplaceEditing());
  EXPECT_EQ(Log, std::vector<std::string>{"show"});
}

// A note's page that is not current: its diagram is not on screen, yet the
// editor's shown or hidden state is what the note reads and sets.
using EditorOffScreen = EditFixture;

TEST_F(EditorOffScreen, EditingStateIsTheEditorsOwnAndHidingLastsUntilShown) {
  Build("A");
  auto* editor = new QLineEdit(&D);
  D.SetInplaceEditor(editor);
  D.SetEdited(true);
  ASSERT_FALSE(D.isVisible());

  D.EditNode(N("A"));
  EXPECT_TRUE(D.IsInplaceEditing());
  D.SetInplaceEditorVisible(false);
  EXPECT_FALSE(D.IsInplaceEditing());
  D.show();
  EXPECT_FALSE(editor->isVisible());  // hidden while off screen, still hidden on show
  EXPECT_FALSE(D.IsInplaceEditing());

  D.hide();
  D.SetInplaceEditorVisible(true);
  EXPECT_TRUE(D.IsInplaceEditing());
  D.show();
  EXPECT_TRUE(editor->isVisible());
}

TEST_F(Mouse, SettingAnEditorHidesItAndDestroysOnlyAReplacedEditorTheDiagramOwns) {
  QWidget elsewhere;
  QPointer<QLineEdit> owned = new QLineEdit(&D);
  QPointer<QLineEdit> foreign = new QLineEdit(&elsewhere);
  owned->show();
  ASSERT_FALSE(owned->isHidden());

  D.SetInplaceEditor(owned);
  EXPECT_TRUE(owned->isHidden());
  D.SetInplaceEditor(owned);  // the same editor again stays
  ASSERT_FALSE(owned.isNull());

  D.SetInplaceEditor(foreign);
  EXPECT_TRUE(owned.isNull());
  EXPECT_EQ(D.InplaceEditor(), foreign.data());
  EXPECT_TRUE(foreign->isHidden());

  D.SetInplaceEditor(nullptr);  // forgotten, not destroyed
  EXPECT_FALSE(foreign.isNull());
  EXPECT_EQ(D.InplaceEditor(), nullptr);

  QPointer<QLineEdit> second = new QLineEdit(&D);
  D.SetInplaceEditor(second);
  D.SetInplaceEditor(nullptr);
  EXPECT_TRUE(second.isNull());
}

}  // namespace
