// The view at any scale: the zoom's steps and limits, and clicks, drags, the
// wheel and the caption editor through the scaled picture.
#include <cmath>
#include <limits>

#include "KRTZoom.h"
#include "ScrollViewFixture.h"

namespace {

struct StepCase {
  double from;
  double in;
  double out;
};

TEST(ZoomSteps, GoToTheNextStepAndStopAtTheLimits) {
  const StepCase cases[] = {
      {1.0, 1.1, 0.9},   // on a step
      {1.19, 1.25, 1.1}, // between steps, as the wheel leaves it
      {0.1, 0.25, 0.1},  // the lower limit
      {4.0, 4.0, 3.0},   // the upper limit
      {0.12, 0.25, 0.1},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.from);
    EXPECT_DOUBLE_EQ(KRTZoom::StepIn(c.from), c.in);
    EXPECT_DOUBLE_EQ(KRTZoom::StepOut(c.from), c.out);
  }
}

TEST(ZoomSteps, WheelFitAndLimits) {
  EXPECT_DOUBLE_EQ(KRTZoom::Clamp(0.01), 0.1);
  EXPECT_DOUBLE_EQ(KRTZoom::Clamp(9.0), 4.0);
  EXPECT_DOUBLE_EQ(KRTZoom::Clamp(std::numeric_limits<double>::quiet_NaN()), 1.0);
  // Four notches double, and a notch back undoes one.
  EXPECT_DOUBLE_EQ(KRTZoom::ByWheel(1.0, 480), 2.0);
  EXPECT_NEAR(KRTZoom::ByWheel(KRTZoom::ByWheel(1.0, 120), -120), 1.0, 1e-12);
  EXPECT_DOUBLE_EQ(KRTZoom::ByWheel(4.0, 120), 4.0);
  EXPECT_DOUBLE_EQ(KRTZoom::ByWheel(0.1, -120), 0.1);
  EXPECT_EQ(KRTZoom::Percent(KRTZoom::ByWheel(1.0, 120)), 119);
  // The narrower side decides, in whole percent rounded down, within the limits.
  EXPECT_DOUBLE_EQ(KRTZoom::ToFit({1000, 500}, {400, 300}), 0.4);
  EXPECT_DOUBLE_EQ(KRTZoom::ToFit({333, 100}, {100, 100}), 0.3);
  EXPECT_DOUBLE_EQ(KRTZoom::ToFit({100, 100}, {1000, 1000}), 4.0);
  EXPECT_DOUBLE_EQ(KRTZoom::ToFit({100000, 10}, {100, 100}), 0.1);
}

// The view's own suite name belongs to the other files' fixture.
class ZoomedView : public ScrollView {};
class ZoomedClicks : public ScrollView, public ::testing::WithParamInterface<double> {};

// Each box, brought near the viewport's top left, is selected by a click at
// its centre and at its last pixel; the pixel after its right edge is the gap.
TEST_P(ZoomedClicks, SelectTheBoxUnderThePointer) {
  const std::vector<TNode*> nodes = BuildGrid(3, 4);
  view.SetZoom(GetParam());
  view.SetAutoMoveScroll(false);
  Settle();
  for (TNode* n : nodes) {
    const QRect b = n->Shape()->BoundsRect();
    SetBars(int(b.left() * view.Zoom()) - 10, int(b.top() * view.Zoom()) - 10);
    const QRect r = InView(n->Shape());
    ASSERT_TRUE(view.viewport()->rect().contains(r.center()));
    view.SelectNode(nodes.front() == n ? nodes.back() : nodes.front());
    QTest::mouseClick(D(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(view.SelectedNode(), n) << "centre of " << n->Caption();
    view.SelectNode(nodes.front() == n ? nodes.back() : nodes.front());
    QTest::mouseClick(D(), Qt::LeftButton, {}, r.bottomRight());
    EXPECT_EQ(view.SelectedNode(), n) << "last pixel";
    const TNode* before = view.SelectedNode();
    const QPoint gap(r.right() + 1, r.center().y());
    if (D()->ControlAtPos(D()->WidgetToContent(gap)) == nullptr) {
      QTest::mouseClick(D(), Qt::LeftButton, {}, gap);
      EXPECT_EQ(view.SelectedNode(), before) << "the gap after the box";
    } else {
      ADD_FAILURE() << "the pixel after the box's right edge shows a box";
    }
    EXPECT_TRUE(ShowsWhatTheBarsSay() || GetParam() < 0.5);
  }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ZoomedClicks, ::testing::Values(0.1, 0.33, 0.5, 1.5, 4.0),
                         [](const auto& info) { return std::to_string(KRTZoom::Percent(info.param)) + "Percent"; });

TEST_F(ZoomedView, CtrlWheelZoomsAboutThePointer) {
  BuildGrid(6, 9);
  SetBars(100, 80);
  const QPoint pointer(150, 120);
  const auto pictureAt = [&](QPoint p) { return D()->WidgetToContent(D()->mapFrom(view.viewport(), p)); };
  const QPoint before = pictureAt(pointer);
  Wheel(D()->WidgetToContent(pointer), 120, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(view.Zoom(), KRTZoom::ByWheel(1.0, 120));
  EXPECT_LE((pictureAt(pointer) - before).manhattanLength(), 2);
  Settle();
  EXPECT_TRUE(ShowsWhatTheBarsSay());

  // At the limit a notch neither zooms nor scrolls.
  view.SetZoom(4.0);
  const QPoint bars = Bars();
  Wheel(D()->WidgetToContent(pointer), 120, Qt::ControlModifier);
  EXPECT_EQ(view.Zoom(), 4.0);
  EXPECT_EQ(Bars(), bars);
}

TEST_F(ZoomedView, DragAtHalfZoomRehangsTheBoxUnderThePointer) {
  view.SetIsShapeDragDrop(true);
  const std::vector<TNode*> c = BuildColumn(3);
  view.SetZoom(0.5);
  Settle();
  const auto drag = [&](QPoint from, QPoint to) {
    QTest::mousePress(D(), Qt::LeftButton, {}, from);
    QTest::mouseMove(D(), from + QPoint(QApplication::startDragDistance() + 2, 0));
    QTest::mouseMove(D(), to);
    QTest::mouseRelease(D(), Qt::LeftButton, {}, to);
  };
  // Released in the gap below the first child: at full scale that pixel
  // would lie on the first child, at half scale it is no box.
  const QPoint gap(InView(c[0]->Shape()).center().x(), InView(c[0]->Shape()).bottom() + 5);
  ASSERT_EQ(D()->ControlAtPos(D()->WidgetToContent(gap)), nullptr);
  drag(InView(c[2]->Shape()).center(), gap);
  EXPECT_EQ(c[2]->Parent(), c[0]->Parent());

  drag(InView(c[2]->Shape()).center(), InView(c[0]->Shape()).center());
  EXPECT_EQ(c[2]->Parent(), c[0]);
}

TEST_F(ZoomedView, CaptionEditorCoversTheZoomedBoxAndFollowsTheZoom) {
  const std::vector<TNode*> nodes = BuildGrid(2, 3);
  auto* editor = new QWidget(view.viewport());
  view.SetInplaceEditor(editor);
  view.SetEdited(true);
  TNode* edited = nodes[3];
  view.SelectNode(edited);
  view.SetZoom(1.5);
  view.EditNode(edited);
  EXPECT_EQ(editor->geometry(), InView(edited->Shape()));
  for (const double zoom : {0.5, 2.0, 0.1}) {
    view.ZoomAbout(zoom, QPoint(37, 53));
    EXPECT_EQ(editor->geometry(), InView(edited->Shape())) << zoom;
  }
}

TEST_F(ZoomedView, FitShowsTheWholeDiagramWithoutBars) {
  const std::vector<TNode*> nodes = BuildGrid(6, 9);
  SetBars(200, 100);
  view.ZoomToFit();
  Settle();
  EXPECT_LT(view.Zoom(), 1.0);
  EXPECT_DOUBLE_EQ(view.Zoom(), KRTZoom::ToFit(D()->Extent(), view.maximumViewportSize()));
  EXPECT_EQ(HBar()->maximum(), 0);
  EXPECT_EQ(VBar()->maximum(), 0);
  for (const TNode* n : nodes) EXPECT_TRUE(view.viewport()->rect().contains(InView(n->Shape())));

  // A diagram smaller than the window grows to fill it.
  view.LoadFromJSONText(R"({ "rootShapes" : [{ "caption" : "x", "shapes" : [] }] })");
  Settle();
  view.ZoomToFit();
  Settle();
  EXPECT_GT(view.Zoom(), 2.0);
  EXPECT_EQ(VBar()->maximum(), 0);
  EXPECT_TRUE(ShowsWhatTheBarsSay());
}

TEST_F(ZoomedView, FitOfADiagramTooLargeForTheSmallestZoomKeepsTheSelectedBoxInView) {
  const std::vector<TNode*> nodes = BuildColumn(40);  // 40 × 140 pixels: over 300 at 10 %
  view.SelectNode(nodes.back());
  view.ZoomToFit();
  Settle();
  EXPECT_DOUBLE_EQ(view.Zoom(), KRTZoom::Min);
  EXPECT_GT(VBar()->value(), 0);
  EXPECT_TRUE(view.viewport()->rect().contains(InView(nodes.back()->Shape())));
  EXPECT_TRUE(ShowsWhatTheBarsSay());
}

}  // namespace

namespace {

// Runs of 8 pixels of the bars' grey: a bar, never an edge of a glyph
// smoothed to grey.
int GreyBars(const QImage& AImage) {
  const QImage image = AImage.convertToFormat(QImage::Format_RGB32);
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    int run = 0;
    for (int x = 0; x < image.width(); ++x) {
      run = image.pixel(x, y) == qRgb(0xA0, 0xA0, 0xA0) ? run + 1 : 0;
      n += run == 8;
    }
  }
  return n;
}

// On screen, captions too small to read become grey bars; a picture drawn
// at the same scale (an export, a print) keeps its text.
TEST_F(ZoomedView, CaptionsTooSmallToReadAreGreyBarsOnScreenOnly) {
  view.LoadFromJSONText(R"({ "rootShapes" : [{ "caption" : "ログイン画面 login", "shapes" : [)"
                        R"({ "caption" : "a\r\nbb", "shapes" : [] }] }] })");
  Settle();
  const auto onScreen = [&] { return GreyBars(view.viewport()->grab().toImage()); };
  EXPECT_EQ(onScreen(), 0);
  view.SetZoom(0.25);
  Settle();
  EXPECT_GT(onScreen(), 0);
  QImage picture(200, 100, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter p(&picture);
  p.scale(0.25, 0.25);
  D()->PaintArea(p, QRect(QPoint(0, 0), D()->Extent()));
  p.end();
  EXPECT_EQ(GreyBars(picture), 0);
}

}  // namespace
