#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPaintEvent>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "KRTControl.h"
#include "KRTGeometry.h"

namespace {

class Block : public TKRTGraphicControl {
 public:
  TColor Fill = clBlack;
  int Paints = 0;
  void Paint(TKRTCanvas& canvas) override {
    ++Paints;
    canvas.Brush.Color = Fill;
    canvas.Pen.Color = Fill;
    canvas.Polygon({{0, 0}, {Width() - 1, 0}, {Width() - 1, Height() - 1}, {0, Height() - 1}});
  }
};

class Host : public QWidget, public TKRTControlHost {
 public:
  Host() : TKRTControlHost(static_cast<QWidget&>(*this)) { resize(300, 200); }
  int HostClicks = 0;

 protected:
  void paintEvent(QPaintEvent* e) override {
    QPainter p(this);
    PaintControls(p, e->rect());
  }
  void mousePressEvent(QMouseEvent* e) override { HostMousePress(e); }
  void mouseMoveEvent(QMouseEvent* e) override { HostMouseMove(e); }
  void mouseReleaseEvent(QMouseEvent* e) override { HostMouseRelease(e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { HostMouseDoubleClick(e); }
  void HostClick() override { ++HostClicks; }

 public:
  // Moves the controls as one, as layout moves a subtree, telling the host once.
  void Shift(const std::vector<TKRTGraphicControl*>& AControls, QPoint ADelta) {
    QRect was, now;
    for (TKRTGraphicControl* c : AControls) {
      was |= c->BoundsRect();
      c->ShiftBounds(ADelta);
      now |= c->BoundsRect();
    }
    ControlsShifted(was, now);
  }
};

// The largest right and bottom edges of the blocks (0 when there are none),
// counted one by one: what the kept extent must always say.
QPoint CountedExtent(const std::vector<std::unique_ptr<Block>>& ABlocks) {
  QPoint e;
  for (const auto& b : ABlocks) {
    e.setX(std::max(e.x(), b->Left() + b->Width()));
    e.setY(std::max(e.y(), b->Top() + b->Height()));
  }
  return e;
}

QImage Render(QWidget& w) {
  QImage img(w.size(), QImage::Format_RGB32);
  img.fill(Qt::white);
  w.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
  return img;
}

}  // namespace

TEST(Control, SizeBelowTheMinimumBecomesTheMinimum) {
  Block b;
  b.SetConstraints({100, 80, 0, 0});
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 80);
  b.SetBounds(5, 6, 36, 36);
  EXPECT_EQ(b.BoundsRect(), QRect(5, 6, 100, 80));
  b.SetClientWidth(150);
  b.SetClientHeight(90);
  EXPECT_EQ(b.Width(), 150);
  EXPECT_EQ(b.Height(), 90);
  b.SetConstraints({0, 0, 120, 0});
  EXPECT_EQ(b.Width(), 120);
}

TEST(Control, HostPaintsVisibleControlsAtTheirPlaceInCreationOrder) {
  Host host;
  Block a, b, hidden;
  a.SetBounds(10, 10, 50, 50);
  a.Fill = RGBToColor(255, 0, 0);
  b.SetBounds(40, 40, 50, 50);
  b.Fill = RGBToColor(0, 0, 255);
  hidden.SetBounds(200, 100, 50, 50);
  hidden.Fill = RGBToColor(0, 255, 0);
  hidden.SetVisible(false);
  for (Block* c : {&a, &b, &hidden}) c->SetParent(&host);
  EXPECT_EQ(host.ControlCount(), 3);

  const QImage img = Render(host);
  EXPECT_EQ(img.pixelColor(15, 15), QColor(255, 0, 0));
  EXPECT_EQ(img.pixelColor(45, 45), QColor(0, 0, 255));  // the later control is on top
  EXPECT_EQ(img.pixelColor(220, 120), QColor(Qt::white));
  EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));
  EXPECT_EQ(hidden.Paints, 0);
}

TEST(Control, DestroyedControlLeavesItsHost) {
  Host host;
  auto a = std::make_unique<Block>();
  Block b;
  a->SetParent(&host);
  b.SetParent(&host);
  a.reset();
  EXPECT_EQ(host.ControlCount(), 1);
  EXPECT_EQ(host.FirstControl(), &b);
  EXPECT_EQ(b.NextControl(), nullptr);
}

TEST(Control, ClicksGoToTheControlUnderTheMouse) {
  Host host;
  Block a;
  a.SetBounds(10, 10, 50, 50);
  a.SetParent(&host);
  std::vector<std::string> log;
  a.OnClick = [&](TKRTObject* s) { log.push_back(s == &a ? "click" : "?"); };
  a.OnDblClick = [&](TKRTObject* s) { log.push_back(s == &a ? "dbl" : "?"); };

  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(log, (std::vector<std::string>{"click"}));
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(150, 150));
  EXPECT_EQ(host.HostClicks, 1);
  QTest::mouseDClick(&host, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(log.back(), "dbl");
  // That double click came without its closing release; the next click still counts.
  QTest::mouseClick(&host, Qt::LeftButton, {}, QPoint(20, 20));
  EXPECT_EQ(log.back(), "click");
}

TEST(Control, AutomaticDragDropsOnAnAcceptingControl) {
  Host host;
  host.show();
  Block src, dst;
  src.SetBounds(10, 10, 50, 50);
  dst.SetBounds(150, 10, 50, 50);
  src.SetParent(&host);
  dst.SetParent(&host);
  src.SetDragMode(TKRTDragMode::Automatic);
  std::vector<std::string> log;
  dst.OnDragOver = [&](TKRTObject*, TKRTObject* source, int, int, TKRTDragState, bool& accept) {
    accept = source == &src;
  };
  dst.OnDragDrop = [&](TKRTObject* sender, TKRTObject* source, int x, int y) {
    log.push_back(sender == &dst && source == &src ? "drop" : "?");
    EXPECT_EQ(QPoint(x, y), QPoint(20, 20));
  };
  src.OnClick = [&](TKRTObject*) { log.push_back("click"); };

  QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(&host, QPoint(100, 20));
  EXPECT_EQ(host.DragSource(), &src);
  QTest::mouseMove(&host, QPoint(170, 30));
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(170, 30));
  EXPECT_EQ(log, (std::vector<std::string>{"drop"}));
  EXPECT_EQ(host.DragSource(), nullptr);

  // A release over the bare host drops nothing; a manual-mode control never drags.
  log.clear();
  QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(&host, QPoint(100, 150));
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(100, 150));
  EXPECT_TRUE(log.empty());
  src.SetDragMode(TKRTDragMode::Manual);
  QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(&host, QPoint(170, 30));
  EXPECT_EQ(host.DragSource(), nullptr);
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(170, 30));
  EXPECT_TRUE(log.empty());
}

TEST(Control, EscapeCancelsADrag) {
  Host host;
  host.show();
  Block src, dst;
  src.SetBounds(10, 10, 50, 50);
  dst.SetBounds(150, 10, 50, 50);
  src.SetParent(&host);
  dst.SetParent(&host);
  src.SetDragMode(TKRTDragMode::Automatic);
  int drops = 0;
  dst.OnDragOver = [](TKRTObject*, TKRTObject*, int, int, TKRTDragState, bool& accept) {
    accept = true;
  };
  dst.OnDragDrop = [&](TKRTObject*, TKRTObject*, int, int) { ++drops; };
  QTest::mousePress(&host, Qt::LeftButton, {}, QPoint(20, 20));
  QTest::mouseMove(&host, QPoint(170, 30));
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  EXPECT_TRUE(host.HostKeyPress(&esc));
  QTest::mouseRelease(&host, Qt::LeftButton, {}, QPoint(170, 30));
  EXPECT_EQ(drops, 0);
}

// Positions and sizes beyond the coordinate limit are brought to it, so that
// every edge computed from them stays within 32 bits.
TEST(ControlBounds, StayWithinTheCoordinateLimit) {
  const struct {
    int left, top, width, height;
    QRect expected;
  } cases[] = {
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX,
       QRect(KRT_MAX_COORD, KRT_MAX_COORD, KRT_MAX_COORD, KRT_MAX_COORD)},
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN, QRect(-KRT_MAX_COORD, -KRT_MAX_COORD, 0, 0)},
      {KRT_MAX_COORD - 5, 7, KRT_MAX_COORD + 1, 9, QRect(KRT_MAX_COORD - 5, 7, KRT_MAX_COORD, 9)},
      {-3, -4, 5, 6, QRect(-3, -4, 5, 6)},
  };
  for (const auto& c : cases) {
    Host host;
    Block b;
    b.SetParent(&host);
    b.SetBounds(c.left, c.top, c.width, c.height);
    EXPECT_EQ(b.BoundsRect(), c.expected) << c.left << " " << c.width;
    EXPECT_EQ(host.ControlsExtent().x(), std::max(0, c.expected.x() + c.expected.width()));
  }
}

// A scrolled and zoomed host: a widget pixel shows the picture point its
// scaled position falls in, a picture rectangle covers every widget pixel it
// touches, and far points at 400 % stay within what Qt can take.
TEST(ControlHost, MapsWidgetPixelsAndPicturePointsThroughOriginAndScale) {
  const struct {
    double scale;
    QPoint origin;
    QPoint widget;
    QPoint content;  // under that widget pixel
    QRect picture;
    QRect covers;    // the widget pixels of that picture rectangle
  } cases[] = {
      {1.0, {0, 0}, {5, 7}, {5, 7}, {10, 20, 30, 40}, {10, 20, 30, 40}},
      {1.0, {100, 50}, {5, 7}, {105, 57}, {110, 60, 3, 4}, {10, 10, 3, 4}},
      {2.0, {0, 0}, {5, 7}, {2, 3}, {10, 20, 30, 40}, {20, 40, 60, 80}},
      {0.5, {10, 0}, {5, 7}, {30, 14}, {21, 21, 3, 3}, {0, 10, 2, 2}},  // half pixels round outwards
      {0.1, {0, 0}, {0, 0}, {0, 0}, {0, 0, 1, 1}, {0, 0, 1, 1}},        // never less than a pixel
      {4.0, {0, 0}, {-1, -1}, {-1, -1}, {-2, -2, 1, 1}, {-8, -8, 4, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Host host;
    host.SetScale(c.scale);
    host.SetOrigin(c.origin);
    EXPECT_EQ(host.WidgetToContent(c.widget), c.content);
    EXPECT_EQ(host.ContentToWidget(c.picture), c.covers);
    // The pixel a point maps to shows that point again.
    EXPECT_EQ(host.WidgetToContent(host.ContentToWidget(c.content)), c.content);
  }
  Host host;
  host.SetScale(4.0);
  const QPoint far = host.ContentToWidget(QPoint(KRT_MAX_COORD, -KRT_MAX_COORD));
  EXPECT_EQ(far, QPoint(1 << 30, -(1 << 30)));
}

// The extent is kept as controls come, go, move and move together; taking
// away the control at the edge, again and again, finds the next one.
TEST(ControlHost, TheExtentFollowsEveryChangeOfTheControls) {
  Host host;
  std::vector<std::unique_ptr<Block>> blocks;
  std::mt19937 random(5);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto place = [&](Block& b) { b.SetBounds(pick(4000) - 200, pick(4000) - 200, 1 + pick(300), 1 + pick(300)); };
  const auto furthest = [&] {
    return std::max_element(blocks.begin(), blocks.end(), [](const auto& a, const auto& b) {
      return a->Top() + a->Height() < b->Top() + b->Height();
    });
  };
  for (int step = 0; step < 6000; ++step) {
    const int kind = blocks.size() < 20 ? 0 : pick(step % 2000 < 1400 ? 6 : 8);
    switch (kind) {
      case 0:
      case 1: {
        blocks.push_back(std::make_unique<Block>());
        place(*blocks.back());
        blocks.back()->SetParent(&host);
        break;
      }
      case 2: blocks.erase(blocks.begin() + pick(int(blocks.size()))); break;
      case 3: place(*blocks[size_t(pick(int(blocks.size())))]); break;
      case 4:
      case 5: {
        std::vector<TKRTGraphicControl*> some;
        for (int i = pick(50); i >= 0; --i) some.push_back(blocks[size_t(pick(int(blocks.size())))].get());
        std::sort(some.begin(), some.end());
        some.erase(std::unique(some.begin(), some.end()), some.end());
        host.Shift(some, QPoint(pick(400) - 200, pick(400) - 200));
        break;
      }
      default: blocks.erase(furthest()); break;  // the box at the bottom edge goes
    }
    ASSERT_EQ(host.ControlsExtent(), CountedExtent(blocks)) << "step " << step;
  }
}

// The candidates as the host feeds them: a box added past the edge and taken
// away again (Tab then Delete at the end of a long chart), a run of boxes
// shifted at an edge and then boxes at that edge taken away, and random
// comes, goes, moves and shifts. Whenever the candidates tell the extent it
// is the one a count gives; the first two never need a count.
TEST(ExtentCandidates, TellTheExtentACountWouldGive) {
  Host host;
  TKRTExtentCandidates candidates;
  std::vector<std::unique_ptr<Block>> blocks;
  std::mt19937 random(11);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const auto add = [&](QRect r) {
    blocks.push_back(std::make_unique<Block>());
    blocks.back()->SetBounds(r.x(), r.y(), r.width(), r.height());
    blocks.back()->SetParent(&host);
    candidates.Came(*blocks.back());
  };
  const auto remove = [&](std::size_t i) {
    candidates.Gone(*blocks[i]);
    blocks.erase(blocks.begin() + std::ptrdiff_t(i));
  };
  // As layout moves a subtree, in one go or (in a PAD chart) box by box:
  // each box told of as it moves, AKept the largest edges the host keeps.
  const auto shift = [&](const std::vector<Block*>& ARun, QPoint ADelta, QPoint AKept, bool AOneByOne = false) {
    for (Block* b : ARun) {
      const QRect old = b->BoundsRect();
      if (AOneByOne) b->SetBounds(b->Left() + ADelta.x(), b->Top() + ADelta.y(), b->Width(), b->Height());
      else b->ShiftBounds(ADelta);
      candidates.Moved(*b, old, b->BoundsRect(), AKept);
    }
  };
  const auto edgeOf = [](const Block& b, bool ABottom) {
    return ABottom ? b.Top() + b.Height() : b.Left() + b.Width();
  };
  // The box at the bottom or the right edge.
  const auto furthest = [&](bool ABottom) {
    return std::size_t(std::max_element(blocks.begin(), blocks.end(), [&](const auto& a, const auto& b) {
                         return edgeOf(*a, ABottom) < edgeOf(*b, ABottom);
                       }) -
                       blocks.begin());
  };
  for (int i = 0; i < 3000; ++i) add(QRect(pick(4000), pick(4000), 1 + pick(300), 1 + pick(300)));
  candidates.Rebuild(host.FirstControl(), host.ControlCount());

  for (int step = 0; step < 500; ++step) {
    const QPoint edge = CountedExtent(blocks);
    add(QRect(pick(edge.x()), edge.y() + pick(3), 1 + pick(300), 1 + pick(300)));
    remove(blocks.size() - 1);
    ASSERT_EQ(candidates.Extent(), std::optional<QPoint>(CountedExtent(blocks))) << "step " << step;
  }

  // A run that holds the boxes furthest along an axis (and some others)
  // shifted down a row, a few pixels or right a column, in one go or box by
  // box; then the boxes at that edge taken away one by one, or the run
  // shifted back first (Insert, then Delete of the inserted box). Each case
  // starts after a count.
  struct TShiftAtEdge {
    QPoint Delta;
    bool Bottom;  // the edge whose boxes are in the run and taken away
    bool Back;
    int Furthest = 30;  // boxes of the run nearest that edge
    bool OneByOne = false;
  };
  const TShiftAtEdge shiftsAtEdge[] = {
      {{0, 40}, true, false},  {{0, 2}, true, false},   {{0, 900}, true, false},
      {{60, 0}, false, false}, {{3, 0}, false, false},  {{30, 30}, true, false},
      {{30, 30}, false, false}, {{0, 40}, true, true},  {{60, 0}, false, true},
      {{30, 30}, false, true}, {{0, 40}, true, false, 1000, true}, {{0, 40}, true, true, 1000, true},
  };
  for (const TShiftAtEdge& c : shiftsAtEdge) {
    SCOPED_TRACE(testing::Message() << "shifted by " << c.Delta.x() << "," << c.Delta.y()
                                    << (c.Back ? " and back" : "") << (c.OneByOne ? " box by box" : ""));
    candidates.Rebuild(host.FirstControl(), host.ControlCount());
    std::vector<Block*> run;
    for (const auto& b : blocks) run.push_back(b.get());
    std::sort(run.begin(), run.end(),
              [&](Block* a, Block* b) { return edgeOf(*a, c.Bottom) > edgeOf(*b, c.Bottom); });
    run.resize(std::size_t(c.Furthest));
    for (int i = 0; i < 30; ++i) run.push_back(blocks[std::size_t(pick(int(blocks.size())))].get());
    shift(run, c.Delta, CountedExtent(blocks), c.OneByOne);
    if (c.Back) shift(run, -c.Delta, CountedExtent(blocks), c.OneByOne);
    ASSERT_EQ(candidates.Extent(), std::optional<QPoint>(CountedExtent(blocks)));
    for (int taken = 1; !c.Back && taken <= 4; ++taken) {
      remove(furthest(c.Bottom));
      ASSERT_EQ(candidates.Extent(), std::optional<QPoint>(CountedExtent(blocks))) << taken << " taken away";
    }
  }

  for (int step = 0; step < 20000; ++step) {
    const QPoint edge = CountedExtent(blocks);
    switch (blocks.size() < 50 ? 0 : pick(6)) {
      case 0: add(QRect(pick(edge.x() + 100) - 50, pick(edge.y() + 100) - 50, 1 + pick(300), 1 + pick(300))); break;
      case 1: remove(std::size_t(pick(int(blocks.size())))); break;
      case 2: remove(furthest(pick(2))); break;  // the box at an edge goes
      case 3:
      case 4: {
        Block& b = *blocks[std::size_t(pick(int(blocks.size())))];
        const QRect old = b.BoundsRect();
        b.SetBounds(pick(edge.x() + 60) - 30, pick(edge.y() + 60) - 30, 1 + pick(300), 1 + pick(300));
        candidates.Moved(b, old, b.BoundsRect(), edge);
        break;
      }
      default: {  // a few boxes shifted together, at times the box at an edge among them
        std::vector<Block*> run;
        for (int i = pick(pick(2) ? 5 : 40); i >= 0; --i)
          run.push_back(blocks[std::size_t(pick(int(blocks.size())))].get());
        if (pick(2)) run.push_back(blocks[furthest(pick(2))].get());
        // The kept edges are the host's and may be stale: the answers must not depend on them.
        const QPoint kept = pick(4) ? edge : QPoint(pick(5000), pick(5000));
        shift(run, QPoint(pick(200) - 100, pick(200) - 100), kept);
      }
    }
    if (const std::optional<QPoint> known = candidates.Extent()) {
      ASSERT_EQ(*known, CountedExtent(blocks)) << "step " << step;
    } else {
      candidates.Rebuild(host.FirstControl(), host.ControlCount());
    }
  }
}
