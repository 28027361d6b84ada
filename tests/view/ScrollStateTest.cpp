// The scroll bars' values are the one record of what the view shows: after
// every way of scrolling and zooming, the viewport holds exactly the picture
// from the bars' values on, also for diagrams past Qt's widget size limit.
#include <functional>
#include <string>

#include "ScrollViewFixture.h"

namespace {

struct ScrollWay {
  const char* name;
  // Gets the whole fixture, so a way can use the bars, the view or the diagram widget.
  std::function<void(ScrollView&)> act;
};

// Takes the route of a mouse drag: press, move the slider, release. The slider position is held
// within the bar's range, so a value outside it ends at the nearest end.
void DragThumb(QScrollBar* ABar, int AValue) {
  ABar->setSliderDown(true);
  ABar->setSliderPosition(AValue);
  ABar->setSliderDown(false);
}

// The ways run one after another on the same view, each from the scale and position the last one
// left, so moving an entry changes what the later ones cover. The list is built once and shared by
// the diagram kinds, and its lambdas keep no state of their own.
const std::vector<ScrollWay>& ScrollWays() {
  // The zooms come first and between, so the scrolling runs at other scales too.
  static const std::vector<ScrollWay> ways{
      {"zoom in a step", [](ScrollView& t) { t.view.ZoomIn(); }},
      {"ctrl wheel up over a box", [](ScrollView& t) { t.Wheel(QPoint(170, 170), 120, Qt::ControlModifier); }},
      {"thumb drag down", [](ScrollView& t) { DragThumb(t.VBar(), t.VBar()->maximum() / 2 + 3); }},
      {"thumb drag right", [](ScrollView& t) { DragThumb(t.HBar(), t.HBar()->maximum() - 5); }},
      {"thumb drag left", [](ScrollView& t) { DragThumb(t.HBar(), 7); }},
      {"track click down", [](ScrollView& t) { t.VBar()->triggerAction(QAbstractSlider::SliderPageStepAdd); }},
      {"track click left", [](ScrollView& t) { t.HBar()->triggerAction(QAbstractSlider::SliderPageStepSub); }},
      {"wheel down", [](ScrollView& t) { t.Wheel(t.D()->Origin() + QPoint(5, 5), -120); }},
      {"key page down", [](ScrollView& t) { QTest::keyClick(&t.view, Qt::Key_PageDown); }},
      {"zoom out twice", [](ScrollView& t) { t.view.ZoomOut(); t.view.ZoomOut(); }},
      {"zoom to 150 % about the bottom right", [](ScrollView& t) { t.view.ZoomAbout(1.5, QPoint(390, 290)); }},
      {"follow the first box", [](ScrollView& t) { t.view.SelectNode(t.D()->Roots().front().get()); }},
      {"follow the last box", [](ScrollView& t) { t.view.SelectNode(t.D()->Roots().back().get()); }},
      {"load the sheet again", [](ScrollView& t) { t.view.LoadFromJSONText(t.view.JSONText()); }},
      {"grow the window", [](ScrollView& t) { t.view.resize(520, 410); }},
      {"shrink the window", [](ScrollView& t) { t.view.resize(260, 190); }},
      {"zoom to 100 %", [](ScrollView& t) { t.view.ZoomToActualSize(); }},
      {"diagram smaller than the view", [](ScrollView& t) {
         // Leaves a single box, which the test recognizes afterwards to bring the grid back.
         t.view.LoadFromJSONText(R"({ "rootShapes" : [{ "caption" : "x", "shapes" : [] }] })");
       }},
  };
  return ways;
}

class ScrollState : public ScrollView, public ::testing::WithParamInterface<TKRTBoxFlowDiagramType> {};

// The grid has 1 + 6 × 9 = 55 boxes and is larger than the view both ways, so both bars have room
// to move. Settle must come before each comparison, because the bars appear or vanish only once
// pending events are handled.
TEST_P(ScrollState, EveryWayOfScrollingShowsWhatTheBarsSay) {
  view.SetDiagramType(GetParam());
  BuildGrid(6, 9);
  const std::string grid = view.JSONText();
  ASSERT_TRUE(ShowsWhatTheBarsSay());
  for (const ScrollWay& way : ScrollWays()) {
    SCOPED_TRACE(way.name);
    way.act(*this);
    Settle();
    EXPECT_TRUE(ShowsWhatTheBarsSay());
    // A single box means that the way just run replaced the diagram. Loading the grid again gives
    // any way listed after it something to scroll.
    if (D()->Roots().size() == 1 && D()->ShapeCount() == 1) view.LoadFromJSONText(grid);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScrollState, ::testing::Values(bfdtTransitionDiagram, bfdtPAD),
                         [](const auto& info) { return info.param == bfdtPAD ? "PAD" : "Transition"; });

// One tree: a chain (each box the only child of the one before) or a root
// with leaves, `boxes` boxes in all.
std::string TreeJSON(bool AChain, int boxes, TKRTBoxFlowDiagramType type) {
  std::string text = std::string("{ \"diagramType\" : \"") +
                     (type == bfdtPAD ? "pad" : "transitionDiagram") + "\", \"rootShapes\" : [";
  const std::string box = R"({ "caption" : "b", "shapes" : [)";
  if (AChain) {
    // The openings come first and then as many closings, so the nesting needs no recursion here.
    // Two boxes give: open, open, close, close.
    for (int i = 0; i < boxes; ++i) text += box;
    for (int i = 0; i < boxes; ++i) text += "] }";
  } else {
    text += box;
    // The root stays open while its leaves are written, and a comma goes before each leaf but the
    // first. The count includes the root, hence the start at 1: three boxes are a root and two
    // leaves.
    for (int i = 1; i < boxes; ++i) text += (i > 1 ? ", " : "") + box + "] }";
    text += "] }";
  }
  return text + "] }";
}

struct FarEnd {
  const char* name;
  bool chain;
  TKRTBoxFlowDiagramType type;
};

class FarEndOfHugeDiagram : public ScrollView, public ::testing::WithParamInterface<FarEnd> {};

// 200,000 boxes reach about 28,000,000 pixels, past Qt's widget limit of 16,777,215.
TEST_P(FarEndOfHugeDiagram, TheLastBoxIsOnScreenWhenSelected) {
  const FarEnd& c = GetParam();
  view.LoadFromJSONText(TreeJSON(c.chain, 200000, c.type));
  Settle();
  const QSize extent = D()->Extent();
  // 16,777,215 is Qt's largest widget size, so a diagram widget as large as its picture could not
  // show this one.
  EXPECT_GT(std::max(extent.width(), extent.height()), 16777215);
  EXPECT_EQ(view.DiagramWidth(), extent.width());
  EXPECT_EQ(view.DiagramHeight(), extent.height());

  // Starts from the root, at the near end, so that the next selection has to cross the whole
  // picture.
  view.SelectNode(D()->Roots().front().get());
  const TNode* last = D()->Roots().front().get();
  while (last->ChildCount() > 0) last = last->GetChild(last->ChildCount() - 1);
  // In the chain the loop above goes down one level at a time to the deepest box; under the root
  // with leaves it takes a single step.
  view.SelectNode(const_cast<TNode*>(last));
  Settle();
  EXPECT_TRUE(view.viewport()->rect().contains(InView(last->Shape())));
  EXPECT_TRUE(ShowsWhatTheBarsSay());

  // The bars reach the very end of the picture.
  HBar()->setValue(HBar()->maximum());
  VBar()->setValue(VBar()->maximum());
  const QPoint end = Bars() + QPoint(view.viewport()->width(), view.viewport()->height());
  // Only the long axis is compared. Across it the picture can be smaller than the viewport: the
  // root with leaves is 280 pixels wide in a view of 400, so there the viewport's edge lies beyond
  // the picture.
  EXPECT_EQ(c.chain ? end.x() : end.y(), c.chain ? extent.width() : extent.height());
  EXPECT_TRUE(ShowsWhatTheBarsSay());

  // A click there selects the box under the pointer.
  view.SetAutoMoveScroll(false);
  // With following switched off, selecting the root leaves the bars at the far end. The last box
  // is then still on screen but no longer selected, so the click has something to change.
  view.SelectNode(D()->Roots().front().get());
  // The widget covers only the shown part of the picture, so the box's position in the content has
  // to be converted before it can serve as a click position.
  QTest::mouseClick(D(), Qt::LeftButton, {}, D()->ContentToWidget(last->Shape()->BoundsRect().center()));
  EXPECT_EQ(view.SelectedNode(), last);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FarEndOfHugeDiagram,
                         ::testing::Values(FarEnd{"PADChain", true, bfdtPAD},
                                           FarEnd{"TransitionLeaves", false, bfdtTransitionDiagram}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct KeyCase {
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  // The bars' values after the key, from (200, 300), in a viewport of w × h
  // with bars ending at maxH and maxV.
  std::function<QPoint(int w, int h, int maxH, int maxV)> expected;
};

class ScrollKeys : public ScrollView, public ::testing::WithParamInterface<KeyCase> {};

// The grid is 1400 × 1120 pixels, so a page from y 300 in a viewport at most 300 high never meets
// an end of the bar: up gives at least 0, and down at most 600, where the bar goes to 820 or more.
// The expected values therefore need no clamping.
TEST_P(ScrollKeys, MoveTheViewUnlessTheCaptionIsEdited) {
  const KeyCase& c = GetParam();
  BuildGrid(8, 9);
  auto* editor = new QWidget(view.viewport());
  view.SetInplaceEditor(editor);
  view.SetEdited(true);
  for (const bool editing : {false, true}) {
    SCOPED_TRACE(editing ? "editing" : "not editing");
    view.SetInplaceEditorVisible(editing);
    // Set again in each round, because the first key may have moved the bars.
    SetBars(200, 300);
    QTest::keyClick(D(), c.key, c.modifiers);
    // While the caption is edited, each of the keys must leave the bars alone, including those
    // that scroll otherwise.
    const QPoint want = editing ? QPoint(200, 300)
                                : c.expected(view.viewport()->width(), view.viewport()->height(),
                                             HBar()->maximum(), VBar()->maximum());
    EXPECT_EQ(Bars(), want);
    EXPECT_TRUE(ShowsWhatTheBarsSay());
  }
}

// The expectations are functions because the viewport's size and the bars' ends are known only
// once the grid is laid out.
INSTANTIATE_TEST_SUITE_P(
    Keys, ScrollKeys,
    ::testing::Values(
        KeyCase{"PageDown", Qt::Key_PageDown, Qt::NoModifier, [](int, int h, int, int) { return QPoint(200, 300 + h); }},
        KeyCase{"PageUp", Qt::Key_PageUp, Qt::NoModifier, [](int, int h, int, int) { return QPoint(200, 300 - h); }},
        KeyCase{"CtrlHome", Qt::Key_Home, Qt::ControlModifier, [](int, int, int, int) { return QPoint(0, 0); }},
        KeyCase{"CtrlEnd", Qt::Key_End, Qt::ControlModifier,
                [](int, int, int maxH, int maxV) { return QPoint(maxH, maxV); }},
        // Keys the view leaves to the window's key map.
        KeyCase{"Home", Qt::Key_Home, Qt::NoModifier, [](int, int, int, int) { return QPoint(200, 300); }},
        KeyCase{"Down", Qt::Key_Down, Qt::NoModifier, [](int, int, int, int) { return QPoint(200, 300); }},
        KeyCase{"ShiftPageDown", Qt::Key_PageDown, Qt::ShiftModifier,
                [](int, int, int, int) { return QPoint(200, 300); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
