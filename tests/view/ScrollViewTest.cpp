/*
 * Checks how the scrolling view follows selected and new boxes, answers the wheel and clicks,
 * keeps the caption editor over its box, and passes properties, events and operations on to the
 * diagram it owns. Each test builds a small tree through the fixture, puts the bars at a known
 * position, acts, and reads the bars or the box's place in the viewport. Expected numbers come
 * from the fixture's layout, where boxes stand 140 pixels apart. For following a box there is also
 * a slow line-by-line version of the rule, against which the view's single jump is compared. After
 * a change to the tree, Settle has to run before bars or viewport are read.
 */
#include "ScrollViewFixture.h"

namespace {

// The rule as stated, one line at a time with a fresh look at the box after
// each step: the oracle for the view's direct computation.
void StepwiseScrollIntoView(TKRTBoxFlowScrollDiagram& view, const TKRTShape* s) {
  // Vertical and horizontal are handled one after the other. On each axis the near edge decides:
  // if it is outside, the bar only goes back, and otherwise it goes forward until the far edge
  // with the gap fits.
  QWidget* vp = view.viewport();
  const int g = view.Gap();
  // Measured anew on each call, since every step of a bar moves the box. The gap is added on the
  // right and at the bottom only, so the top and left edges are those of the box itself.
  auto r = [&] {
    return QRect(vp->mapFromGlobal(s->ClientToScreen(QPoint(0, 0))),
                 QSize(s->Width() + g, s->Height() + g));
  };
  auto walk = [](QScrollBar* bar, QAbstractSlider::SliderAction action,
                 const std::function<int()>& edge, const std::function<bool(int)>& outside) {
    // Goes on while the edge is outside. The check for an unchanged edge ends the loop when the
    // bar has reached its end; without it, a box whose gap lies past the picture's end would keep
    // it running forever.
    while (outside(edge())) {
      const int before = edge();
      bar->triggerAction(action);
      if (edge() == before) break;
    }
  };
  const int h = vp->height();
  const int w = vp->width();
  auto top = [&] { return r().top(); };
  // One past the last row, unlike QRect::bottom(), so it can be compared directly with the height:
  // a box that ends exactly at the client edge counts as inside.
  auto bottom = [&] { return r().top() + r().height(); };
  auto left = [&] { return r().left(); };
  auto right = [&] { return r().left() + r().width(); };
  // A box taller than the view can be outside at both edges. Testing the top first means it moves
  // up and its bottom is left out.
  if (top() < 0) {
    walk(view.verticalScrollBar(), QAbstractSlider::SliderSingleStepSub, top,
         [](int e) { return e < 0; });
  } else {
    walk(view.verticalScrollBar(), QAbstractSlider::SliderSingleStepAdd, bottom,
         [h](int e) { return e > h; });
  }
  if (left() < 0) {
    walk(view.horizontalScrollBar(), QAbstractSlider::SliderSingleStepSub, left,
         [](int e) { return e < 0; });
  } else {
    walk(view.horizontalScrollBar(), QAbstractSlider::SliderSingleStepAdd, right,
         [w](int e) { return e > w; });
  }
}

}  // namespace

TEST_F(ScrollView, OwnsOneAutoSizedDiagramAtTheOriginWithEightPixelLines) {
  ASSERT_NE(D(), nullptr);
  EXPECT_EQ(D()->parentWidget(), view.viewport());
  EXPECT_EQ(D()->pos(), QPoint(0, 0));
  EXPECT_TRUE(D()->AutoSize());
  EXPECT_EQ(view.frameShape(), QFrame::NoFrame);
  EXPECT_TRUE(view.AutoMoveScroll());
  EXPECT_EQ(VBar()->singleStep(), 8);
  EXPECT_EQ(HBar()->singleStep(), 8);

  // The bars follow the diagram as it grows; every box turns the wheel over to the view.
  for (const TNode* n : BuildColumn(9)) EXPECT_TRUE(n->Shape()->OnMouseWheel);
  EXPECT_EQ(view.DiagramHeight(), 20 + 8 * 140 + 100 + 20);
  // 1260 - 300 = 960. No horizontal bar takes height away, as the column is only 280 wide.
  EXPECT_EQ(VBar()->maximum(), view.DiagramHeight() - view.viewport()->height());
}

// The index means the same offset in both layouts. BuildColumn leaves the root out and BuildRow
// includes it, so box k lies at 20 + 140k along the moving axis either way.
struct SelectCase {
  const char* name;
  bool column;  // a column of 9 children scrolls vertically, a chain of 9 horizontally
  int box;      // index into the built nodes
  int start;    // the moving bar's position before the selection
  int expected;
};

void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }

class SelectScrolls : public ScrollView, public ::testing::WithParamInterface<SelectCase> {};

TEST_P(SelectScrolls, ToBringTheBoxAndItsGapIntoView) {
  const SelectCase& c = GetParam();
  const std::vector<TNode*> nodes = c.column ? BuildColumn(9) : BuildRow(9);
  QScrollBar* moving = c.column ? VBar() : HBar();
  QScrollBar* still = c.column ? HBar() : VBar();
  SetBars(0, 0);
  moving->setValue(c.start);
  // A bar silently clamps a value out of its range, so this makes sure the case really starts
  // where its numbers say.
  ASSERT_EQ(moving->value(), c.start);
  view.SelectNode(nodes[size_t(c.box)]);
  EXPECT_EQ(moving->value(), c.expected);
  EXPECT_EQ(still->value(), 0);
}

// A box at 20 + 140k needs the view to reach 140 further, its size and gap. Box 5 lies at y 720,
// so 860 - 300 = 560 is wanted, which is exactly 70 lines of 8. Going up from 500 to box 1 at 160
// is 340 pixels, or 42.5 lines; 43 lines make 344, and the bar stops at 156. In the last column
// case 980 would be needed, but the bar ends at 960.
INSTANTIATE_TEST_SUITE_P(
    Cases, SelectScrolls,
    ::testing::Values(
        // Box at y 160: its bottom plus Gap ends exactly at the client height.
        SelectCase{"WithinViewStays", true, 1, 0, 0},
        SelectCase{"WithinViewAfterScrollStays", true, 2, 141, 141},
        // Bottom plus Gap one pixel beyond: one whole line.
        SelectCase{"GapOnePixelBelowStepsOneLine", true, 2, 139, 147},
        SelectCase{"BelowStepsDown", true, 5, 0, 560},
        // Far below: the bar stops at its end (1260 - 300).
        SelectCase{"FarBelowStopsAtBarEnd", true, 8, 0, 960},
        // Above: up until the top is at or just inside the edge.
        SelectCase{"AboveStopsJustInside", true, 1, 500, 156},
        SelectCase{"AboveByWholeLinesStopsAtEdge", true, 1, 240, 160},
        // Box at x 300: its right edge is at 400, right plus Gap is not.
        SelectCase{"RightEdgeInGapOutScrollsRight", false, 2, 0, 40},
        // Last box near the bar's end (1260 - 400).
        SelectCase{"RightGapStopsAtBarEnd", false, 8, 850, 860},
        SelectCase{"LeftOfViewStopsJustInside", false, 1, 500, 156}),
    [](const auto& info) { return std::string(info.param.name); });

// As far sideways as a plain notch goes down, however the system hands the
// notch over: upright with Shift, or already turned sideways.
TEST_F(ScrollView, ShiftWheelScrollsSidewaysAsFarAsAPlainNotch) {
  const std::vector<TNode*> nodes = BuildGrid(5, 7);
  SetBars(200, 100);
  const QPoint overBox = nodes[3]->Shape()->BoundsRect().center();
  Wheel(overBox, -120);
  // Measured rather than written down, because the distance of a notch depends on the system's
  // setting for wheel lines.
  const int plain = VBar()->value() - 100;
  EXPECT_GT(plain, 0);
  SetBars(200, 100);
  for (const bool turned : {false, true}) {
    for (const QPoint at : {overBox, QPoint(HBar()->value() + 5, VBar()->value() + 5)}) {
      SCOPED_TRACE(std::to_string(at.x()) + (turned ? " turned" : " upright"));
      Wheel(at, -120, Qt::ShiftModifier, turned);
      EXPECT_EQ(HBar()->value(), 200 + plain);
      EXPECT_EQ(VBar()->value(), 100);
      // The opposite notch brings the bar back to 200, so each pass starts from the same place and
      // scrolling back is checked on the way.
      Wheel(at, 120, Qt::ShiftModifier, turned);
      EXPECT_EQ(HBar()->value(), 200);
    }
  }
}

// The two halves start on either side of the top edge, which is what decides the direction; the
// box and the view stay the same.
TEST_F(ScrollView, TopBeforeBottomAndLeftBeforeRight) {
  // A box taller than the view: its top wins over its bottom.
  std::vector<TNode*> children = BuildColumn(3);
  std::string tall;
  for (int i = 0; i < 40; ++i) tall += "line\r\n";
  children[1]->SetCaption(tall);
  Settle();
  const TKRTShape* s = children[1]->Shape();
  const int clientHeight = view.viewport()->height();
  ASSERT_GT(s->Height(), clientHeight);

  SetBars(0, s->Top() + 50);
  // The top is 50 pixels above the view. Seven lines of 8 are 56, so it ends 6 pixels inside, and
  // the bottom stays out of view.
  view.SelectNode(children[1]);
  EXPECT_GE(InView(s).top(), 0);
  EXPECT_LT(InView(s).top(), 8);

  // Top visible, bottom not: down until bottom plus Gap is in, the top leaves.
  SetBars(0, s->Top() - 10);
  view.SelectNode(children[1]);
  // The first row below the box and its gap. It must be inside the view but by less than one line
  // of 8, or the bar went further than needed.
  const int rBottom = InView(s).bottom() + 1 + view.Gap();
  EXPECT_LE(rBottom, clientHeight);
  EXPECT_GT(rBottom, clientHeight - 8);
  EXPECT_LT(InView(s).top(), 0);
}

TEST_F(ScrollView, DiagramSmallerThanViewNeverMoves) {
  TNode* root = Root();
  Settle();
  view.SetGap(1000);  // the box with its gap reaches far beyond the view
  view.SelectNode(root);
  // The diagram is only 140 × 140, so the bars have no range. The box with its gap of 1000 does
  // not fit, yet there is nowhere to scroll to.
  EXPECT_EQ(VBar()->maximum(), 0);
  EXPECT_EQ(HBar()->maximum(), 0);
  EXPECT_EQ(VBar()->value(), 0);
  EXPECT_EQ(HBar()->value(), 0);
}

TEST_F(ScrollView, AutoMoveScrollOffNeverScrolls) {
  const std::vector<TNode*> children = BuildColumn(9);
  // The column was built while the view still followed new boxes, so the bars have to be put back
  // first.
  SetBars(0, 0);
  view.SetAutoMoveScroll(false);
  view.SelectNode(children.back());
  // Adding a box also selects it, which is a second way the view could have been made to scroll.
  view.AddChild(children.back());
  Settle();
  EXPECT_EQ(VBar()->value(), 0);
  EXPECT_EQ(HBar()->value(), 0);
}

// Grows the tree in both directions in turn. `last` begins as the root, so the first round gives
// the root a second child, and the later rounds lengthen the chain that starts from it.
TEST_F(ScrollView, NewBoxBeyondTheDiagramsOldExtentComesIntoView) {
  // The diagram selects a new box before it grows to hold it.
  TNode* root = Root();
  TNode* last = root;
  for (int i = 0; i < 8; ++i) {
    TNode* below = view.AddChild(root);
    Settle();
    // Looks at the whole rectangle of the box, not just a corner, after the bars have taken up the
    // new size.
    EXPECT_TRUE(view.viewport()->rect().contains(InView(below->Shape()))) << "child " << i;
    last = view.AddChild(last);
    Settle();
    EXPECT_TRUE(view.viewport()->rect().contains(InView(last->Shape()))) << "chain " << i;
  }
}

TEST_F(ScrollView, NewBoxThatBringsABarIsFollowedInTheViewportTheBarLeaves) {
  // Three children make the picture 420 high and 280 wide, so only the vertical bar is there. The
  // new box at (300, 300) widens it to 420, which no longer fits into 400. The horizontal bar
  // appears and takes some height from the viewport, after the box was selected.
  const std::vector<TNode*> children = BuildColumn(3);
  ASSERT_TRUE(VBar()->isVisible());
  ASSERT_FALSE(HBar()->isVisible());
  const QPoint before(HBar()->value(), VBar()->value());
  TNode* added = view.AddChild(children[2]);
  Settle();
  ASSERT_EQ(added->Shape()->BoundsRect().topLeft(), QPoint(300, 300));
  ASSERT_TRUE(HBar()->isVisible());
  const QPoint followed(HBar()->value(), VBar()->value());
  // The rule, line by line, once the bars stand where they will stay.
  SetBars(before.x(), before.y());
  // Starts from the position before the box was added but in the final viewport, which gives the
  // answer a view would reach had its bars been there from the start.
  StepwiseScrollIntoView(view, added->Shape());
  EXPECT_EQ(followed, QPoint(HBar()->value(), VBar()->value()));
  // The box's gap reaches past the diagram's padding: both bars go to their ends.
  EXPECT_EQ(followed, QPoint(HBar()->maximum(), VBar()->maximum()));
  // The box ends at 400 and the picture at 420. With the bar at its end, just the padding of 20 is
  // left between the box and the viewport's edge; the gap of 40 would not fit there.
  EXPECT_EQ(InView(added->Shape()).bottom() + 1 + view.PaddingBottom(), view.viewport()->height());
}

// Compares the two computations for 36 boxes from four starting points with two line heights, 288
// comparisons.
TEST_F(ScrollView, JumpEqualsLineByLineStepping) {
  const std::vector<TNode*> nodes = BuildGrid(5, 7);
  ASSERT_GT(HBar()->maximum(), 0);
  ASSERT_GT(VBar()->maximum(), 0);
  const int hMax = HBar()->maximum();
  const int vMax = VBar()->maximum();
  // Both corners and two points between them. 13 and 131 are multiples of neither step, so
  // rounding to whole lines shows up in the result.
  const std::vector<QPoint> starts{{0, 0}, {hMax, vMax}, {13, 131}, {hMax / 2 + 5, vMax / 2 + 3}};
  // With 30 the test fails if the view counts in lines of 8 instead of asking the bar for its
  // step.
  for (int step : {8, 30}) {
    HBar()->setSingleStep(step);
    VBar()->setSingleStep(step);
    for (const QPoint& start : starts) {
      for (const TNode* n : nodes) {
        SCOPED_TRACE(::testing::Message() << "step " << step << " start " << start.x() << ","
                                          << start.y() << " box at " << n->Shape()->Left()
                                          << "," << n->Shape()->Top());
        SetBars(start.x(), start.y());
        StepwiseScrollIntoView(view, n->Shape());
        const QPoint stepwise(HBar()->value(), VBar()->value());
        // Back to the same start, because the stepwise run has already brought the box into view
        // and the jump would have nothing left to do.
        SetBars(start.x(), start.y());
        view.ScrollShapeIntoView(n->Shape());
        EXPECT_EQ(QPoint(HBar()->value(), VBar()->value()), stepwise);
      }
    }
  }
}

TEST_F(ScrollView, FarSelectionMovesEachBarInOneJump) {
  const std::vector<TNode*> nodes = BuildGrid(5, 7);
  SetBars(0, 0);
  int hMoves = 0, vMoves = 0;
  QObject::connect(HBar(), &QScrollBar::valueChanged, [&] { ++hMoves; });
  QObject::connect(VBar(), &QScrollBar::valueChanged, [&] { ++vMoves; });
  view.SelectNode(nodes.back());
  // More than one line on each bar, so the single signal counted below stands for a real jump and
  // not for one step.
  EXPECT_GT(HBar()->value(), 8);
  EXPECT_GT(VBar()->value(), 8);
  EXPECT_EQ(hMoves, 1);
  EXPECT_EQ(vMoves, 1);
}

struct WheelCase {
  const char* name;
  QPoint pos;  // in the diagram; (210, 290) is on the box at (160, 300)
  int delta;
  // Multiplies the distance in the test, so 0 expects the bar to stay where it was.
  int direction;  // of the scrolling: -1 up, +1 down, 0 none
};

void PrintTo(const WheelCase& c, std::ostream* os) { *os << c.name; }

class WheelScrolls : public ScrollView, public ::testing::WithParamInterface<WheelCase> {};

// The handler's one line, then the view's own step: as far as other views go.
TEST_P(WheelScrolls, OneNotchIsOneLineAndTheViewsOwnStep) {
  const WheelCase& c = GetParam();
  BuildColumn(9);
  SetBars(0, 80);
  // Checks the table against the layout: (210, 310) must be on a box, and the other point, below
  // the root, on none. Otherwise the cases over a box and over empty space could test the same
  // thing.
  ASSERT_EQ(D()->ControlAtPos(c.pos) != nullptr, c.pos == QPoint(210, 310));
  Wheel(c.pos, c.delta);
  // With three wheel lines set, a notch is 8 × (1 + 3) = 32 pixels, so the bar goes from 80 to 48
  // or 112. The start at 80 leaves room to go up for settings of up to nine lines.
  EXPECT_EQ(VBar()->value(), 80 + c.direction * 8 * (1 + QApplication::wheelScrollLines()));
  EXPECT_EQ(HBar()->value(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WheelScrolls,
    ::testing::Values(WheelCase{"UpOverBox", {210, 310}, 120, -1},
                      WheelCase{"DownOverBox", {210, 310}, -120, 1},
                      WheelCase{"NoVerticalDeltaIsNoVerticalWheel", {210, 310}, 0, 0},
                      WheelCase{"UpOverEmptyDiagram", {60, 290}, 120, -1},
                      WheelCase{"DownOverEmptyDiagram", {60, 290}, -120, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollView, ClickOnTheViewsEmptyAreaHidesTheEditor) {
  Root();
  Settle();
  // The root with its paddings: 20 + 100 + 20. The first click at (300, 250) is therefore outside
  // the diagram widget, on the bare viewport.
  ASSERT_EQ(D()->size(), QSize(140, 140));
  std::vector<std::string> log;
  view.OnClick = [&](TKRTObject* s) { log.push_back(s == &view ? "click view" : "click ?"); };
  view.SetOnHideInplaceEditor(
      [&](TKRTObject* s) { log.push_back(s == D() ? "hide diagram" : "hide ?"); });

  QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 250));
  // The order counts as well: the view's click is reported before the editor is hidden. The hide
  // event names the diagram as its sender, although the click was on the view.
  EXPECT_EQ(log, (std::vector<std::string>{"click view", "hide diagram"}));

  // The diagram's own empty area is the diagram's click, not the view's.
  log.clear();
  // The box ends at 120 and the widget at 140, so this point is in the padding, still on the
  // diagram but on no box.
  QTest::mouseClick(D(), Qt::LeftButton, Qt::NoModifier, QPoint(130, 130));
  EXPECT_EQ(log, (std::vector<std::string>{"hide diagram"}));
}

TEST_F(ScrollView, EditorLiesOverItsBoxWhenScrolled) {
  const std::vector<TNode*> nodes = BuildGrid(5, 7);
  auto* editor = new QWidget(view.viewport());
  view.SetInplaceEditor(editor);
  view.SetEdited(true);
  const TNode* target = nodes[nodes.size() / 2];
  SetBars(target->Shape()->Left() - 37, target->Shape()->Top() - 53);
  // The target is at (580, 300), so the bars go to 543 and 247 and the box shows at (37, 53). Both
  // values are nonzero, so an editor placed without regard to the scrolling would miss the box.
  view.EditNode(const_cast<TNode*>(target));
  EXPECT_TRUE(view.IsInplaceEditing());
  // Takes the editor's position from the viewport to the diagram widget and from there to the
  // picture, so it can be compared with the box wherever the bars stand.
  auto editorInDiagram = [&] {
    return QRect(D()->WidgetToContent(D()->mapFrom(view.viewport(), editor->pos())), editor->size());
  };
  EXPECT_EQ(editorInDiagram(), target->Shape()->BoundsRect());

  // Scrolling on moves the editor with its box.
  VBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  HBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(editorInDiagram(), target->Shape()->BoundsRect());
}

// --- what the view republishes and forwards

template <class T>
struct Forwarded {
  const char* name;
  void (TKRTBoxFlowScrollDiagram::*set)(T);
  T (TKRTBoxFlowScrollDiagram::*get)() const;
  void (TKRTBoxFlowDiagram::*diagramSet)(T);
  T (TKRTBoxFlowDiagram::*diagramGet)() const;
  // They also have to differ from each other, since the second is set right after the first and
  // must show as a change.
  T a, b;  // both unlike the current value
};

// Sets the value through the view and reads it from the diagram, then the other way round. A view
// that kept a copy of its own would pass the first half and fail the second.
template <class T>
void ExpectForwarded(TKRTBoxFlowScrollDiagram& view, const std::vector<Forwarded<T>>& table) {
  TKRTBoxFlowDiagram* d = view.Diagram();
  for (const Forwarded<T>& p : table) {
    SCOPED_TRACE(p.name);
    (view.*p.set)(p.a);
    EXPECT_EQ((d->*p.diagramGet)(), p.a);
    (d->*p.diagramSet)(p.b);
    EXPECT_EQ((view.*p.get)(), p.b);
  }
}

TEST_F(ScrollView, PropertiesAreTheDiagrams) {
  using V = TKRTBoxFlowScrollDiagram;
  using D = TKRTBoxFlowDiagram;
  // The type is named because it cannot be deduced from a braced list. Within this test D is the
  // diagram class and hides the fixture's D().
  ExpectForwarded<int>(
      view, {{"PaddingLeft", &V::SetPaddingLeft, &V::PaddingLeft, &D::SetPaddingLeft,
              &D::PaddingLeft, 7, 33},
             {"PaddingRight", &V::SetPaddingRight, &V::PaddingRight, &D::SetPaddingRight,
              &D::PaddingRight, 7, 33},
             {"PaddingTop", &V::SetPaddingTop, &V::PaddingTop, &D::SetPaddingTop,
              &D::PaddingTop, 7, 33},
             {"PaddingBottom", &V::SetPaddingBottom, &V::PaddingBottom, &D::SetPaddingBottom,
              &D::PaddingBottom, 7, 33},
             {"Gap", &V::SetGap, &V::Gap, &D::SetGap, &D::Gap, 15, 55}});
  ExpectForwarded<bool>(
      view, {{"Edited", &V::SetEdited, &V::Edited, &D::SetEdited, &D::Edited, true, false},
             {"ShapeFocused", &V::SetShapeFocused, &V::ShapeFocused, &D::SetShapeFocused,
              &D::ShapeFocused, true, false},
             {"IsShapeDragDrop", &V::SetIsShapeDragDrop, &V::IsShapeDragDrop,
              &D::SetIsShapeDragDrop, &D::IsShapeDragDrop, true, false}});
  ExpectForwarded<TColor>(view, {{"ShapeFocuseColor", &V::SetShapeFocuseColor,
                                  &V::ShapeFocuseColor, &D::SetShapeFocuseColor,
                                  &D::ShapeFocuseColor, 0x123456, 0x654321}});
  ExpectForwarded<TKRTBoxFlowDiagramType>(
      view, {{"DiagramType", &V::SetDiagramType, &V::DiagramType, &D::SetDiagramType,
              &D::DiagramType, bfdtPAD, bfdtTransitionDiagram}});
}

TEST_F(ScrollView, EventsAreTheDiagramsWithTheDiagramAsSender) {
  auto* editor = new QWidget(view.viewport());
  view.SetInplaceEditor(editor);
  view.SetEdited(true);
  struct Case {
    const char* name;
    void (TKRTBoxFlowScrollDiagram::*set)(TNotifyEvent);
    std::function<void()> trigger;
  };
  // The order matters, since the cases share one view: the first adds and selects a box, the
  // second opens the editor on it, and the third clears the diagram while that editor is open.
  const std::vector<Case> cases{
      {"OnChange", &TKRTBoxFlowScrollDiagram::SetOnChange, [&] { view.AddRoot(); }},
      {"OnShowInplaceEditor", &TKRTBoxFlowScrollDiagram::SetOnShowInplaceEditor,
       [&] { view.EditNode(view.SelectedNode()); }},
      {"OnHideInplaceEditor", &TKRTBoxFlowScrollDiagram::SetOnHideInplaceEditor,
       [&] { view.Clear(); }}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // New in each round, and the handler refers to it. The handler is therefore taken off at the
    // end of the round, before the vector goes away.
    std::vector<TKRTObject*> senders;
    (view.*c.set)([&](TKRTObject* s) { senders.push_back(s); });
    c.trigger();
    // Also pins the count: one trigger gives exactly one event.
    EXPECT_EQ(senders, std::vector<TKRTObject*>{D()});
    (view.*c.set)(nullptr);
  }
}

TEST_F(ScrollView, FontReachesBoxesCreatedAfterwards) {
  TNode* root = Root();
  const TKRTFont before = root->Shape()->Font();
  TKRTFont f;
  f.Name = "IPAGothic";
  f.Size = 12;
  f.CharSet = SHIFTJIS_CHARSET;
  f.Bold = true;
  // If the new font equaled the old one, the checks below could not tell whether it had reached a
  // box.
  ASSERT_NE(f, before);
  view.SetFont(f);
  EXPECT_EQ(view.Font(), f);
  EXPECT_EQ(D()->Font(), f);
  EXPECT_EQ(view.AddChild(root)->Shape()->Font(), f);
  // Setting the view's font leaves existing boxes alone; only the child created afterwards has it.
  EXPECT_EQ(root->Shape()->Font(), before);
}

TEST_F(ScrollView, OperationsWorkOnTheOwnedDiagram) {
  TKRTShape* rootShape = view.AddRoot();
  ASSERT_EQ(D()->Roots().size(), 1u);
  TNode* root = D()->Roots()[0].get();
  EXPECT_EQ(root->Shape(), rootShape);
  TNode* a = view.AddChild(root);
  TNode* b = view.AddChild(root);
  EXPECT_EQ(view.SelectedNode(), b);
  // Two columns of 100 with a gap of 40 between them and 20 at each side make 280; the height
  // comes out the same with two children in a column.
  EXPECT_EQ(view.DiagramWidth(), 280);
  EXPECT_EQ(view.DiagramHeight(), 280);
  EXPECT_EQ(view.DiagramHeight(), D()->Extent().height());

  TNode* n = view.InsertParent(a);
  EXPECT_EQ(a->Parent(), n);
  // Deleting the inserted parent moves its child up to the root instead of removing it, and that
  // child is the one returned.
  EXPECT_EQ(view.DeleteNode(n), a);
  EXPECT_EQ(a->Parent(), root);
  view.SelectNode(root);
  EXPECT_EQ(view.SelectedNode(), root);
  view.SelectNodeShape(a);
  EXPECT_EQ(view.SelectedNode(), a);

  view.SetDiagramType(bfdtPAD);
  a->SetCaption("c\r\ncase 1\r\ncase 2");
  // The caption has three lines, and the first is not counted as a case.
  EXPECT_EQ(view.CaseCount(a), 2);
  EXPECT_TRUE(view.SelectedIsCase());

  auto* editor = new QWidget(view.viewport());
  view.SetInplaceEditor(editor);
  EXPECT_EQ(view.InplaceEditor(), editor);
  view.SetEdited(true);
  view.SetInplaceEditorVisible(true);
  EXPECT_TRUE(view.IsInplaceEditing());
  view.SetInplaceEditorVisible(false);
  EXPECT_FALSE(view.IsInplaceEditing());

  QImage image(view.DiagramWidth(), view.DiagramHeight(), QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  // The untouched picture, kept for comparison: painting must change at least one pixel of it.
  const QImage blank = image.copy();
  view.PaintToBitmap(&image);
  EXPECT_NE(image, blank);

  const std::string text = view.JSONText();
  EXPECT_EQ(text, D()->JSONText());
  TKRTBoxFlowScrollDiagram other;
  other.LoadFromJSONText(text);
  // Loading the text into a second view and writing it again must give the same text, so nothing
  // that JSONText writes is lost in loading.
  EXPECT_EQ(other.JSONText(), text);
  other.LoadFromJSON(ReadJson(R"({"diagramType":"pad","rootShapes":[]})"));
  EXPECT_EQ(other.Diagram()->Roots().size(), 0u);
  EXPECT_EQ(other.DiagramType(), bfdtPAD);

  view.Clear();
  EXPECT_TRUE(D()->Roots().empty());
  EXPECT_EQ(view.SelectedNode(), nullptr);
}
